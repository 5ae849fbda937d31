#pragma once
// The one folding of search texts, fast: pure ASCII texts take a byte loop and
// everything else a per-code-point table built once from the Unicode folding.
// Both give exactly the bytes of `reference`.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quirewell::SearchFolding {

// Appends the folded UTF-8 bytes of the text (never a 0x00 byte).
void append(std::string_view text, std::string& out);
// The table path for any text, ASCII included.
void appendGeneral(std::string_view text, std::string& out);
// The folding computed over the whole text at once: quotes straightened, then
// the Unicode insensitive folding, 0x00 dropped. Slow.
std::string reference(std::string_view text);

// A folded text that remembers where each folded byte came from.
struct MappedText {
    struct Source {
        uint32_t unitStart = 0;  // UTF-16 offsets of the code point in the original text
        uint32_t unitEnd = 0;
        uint32_t foldedEnd = 0;  // offset in `bytes` just after its folded form
    };
    std::string bytes;
    std::vector<uint32_t> sourceOf;  // per folded byte: its index in `sources`
    std::vector<Source> sources;     // the code points that left folded bytes, in order
};
// Folds the text keeping the map; empty for texts beyond 512 MiB.
MappedText foldMapped(std::string_view text);

}  // namespace quirewell::SearchFolding
