#include "core/library/Snippet.h"

#include <algorithm>
#include <optional>

#include "core/base/Utf8.h"
#include "core/platform/Unicode.h"

namespace quirewell {
namespace {

constexpr char16_t ellipsis = u'\u2026';

// The byte length of the line break at `i`, or 0.
size_t lineBreakAt(std::string_view text, size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x0A && byte <= 0x0D) return 1;
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("\xC2\x85")) return 2;
    if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9")) return 3;
    return 0;
}

// Where the excerpt begins: `before` characters ahead of the first hit, moved on
// to the word after the first space there; 0 when the hit is near the start.
std::optional<size_t> cutBefore(std::u16string_view flat, size_t hitStart, size_t before) {
    const std::vector<size_t> bounds = Unicode::graphemeBoundaries(flat);
    const auto hit = std::lower_bound(bounds.begin(), bounds.end(), hitStart);
    const auto charactersBefore = static_cast<size_t>(hit - bounds.begin());
    if (charactersBefore <= before) return std::nullopt;
    const size_t from = bounds[charactersBefore - before];
    const size_t space = flat.substr(0, hitStart).find(u' ', from);
    return space == std::u16string_view::npos ? from : space + 1;
}

}  // namespace

std::string Snippet::flattened(std::string_view text) {
    std::string flat;
    flat.reserve(text.size());
    bool pendingSpace = false;
    for (size_t i = 0; i < text.size();) {
        if (const size_t breakLength = lineBreakAt(text, i)) {
            pendingSpace = !flat.empty();
            i += breakLength;
            continue;
        }
        if (pendingSpace) flat.push_back(' ');
        pendingSpace = false;
        flat.push_back(text[i++]);
    }
    return flat;
}

Snippet::Snippet(std::string_view message, const SearchQuery& query, size_t before, size_t length) {
    const std::string flat = flattened(message);
    std::u16string excerpt = Utf8::toUtf16(flat);
    const std::vector<SearchQuery::Range> hits = query.ranges(flat);
    if (!hits.empty()) {
        if (const auto cut = cutBefore(excerpt, hits.front().location, before))
            excerpt = ellipsis + excerpt.substr(*cut);
    }
    const std::vector<size_t> bounds = Unicode::graphemeBoundaries(excerpt);
    if (bounds.size() - 1 > length) {
        excerpt.resize(bounds[length]);
        excerpt += ellipsis;
    }
    text = Utf8::fromUtf16(excerpt);
    highlights = query.ranges(text);
}

}  // namespace quirewell

size_t std::hash<quirewell::Snippet>::operator()(const quirewell::Snippet& snippet) const noexcept {
    size_t seed = std::hash<std::string>()(snippet.text);
    for (const auto& range : snippet.highlights)
        seed ^= (range.location * 31 + range.length) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
    return seed;
}
