#include "core/library/Snippet.h"

#include <algorithm>
#include <optional>

#include "core/base/Utf8.h"
#include "core/intl/Unicode.h"

namespace quirewell {
namespace {

constexpr std::string_view ellipsis = "\u2026";

// The byte length of the line break at `i`, or 0.
size_t lineBreakAt(std::string_view text, size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x0A && byte <= 0x0D) return 1;
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("\xC2\x85")) return 2;
    if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9")) return 3;
    return 0;
}

size_t codePointStart(std::string_view text, size_t i) {
    while (i > 0 && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    return i;
}

size_t byteOffsetOfUnit(std::string_view text, size_t unit) {
    size_t index = 0;
    for (size_t units = 0; units < unit && index < text.size();) units += Utf8::decodeOne(text, index) > 0xFFFF ? 2 : 1;
    return index;
}

// Where the first hit begins, in bytes. The text is searched window by
// window: matching folds its text with a map entry per character, which a long
// message must not cost at once. Windows overlap, so a hit across the end of
// one lies whole in the next.
std::optional<size_t> firstHit(std::string_view flat, const SearchQuery& query) {
    constexpr size_t window = 64 * 1024;
    constexpr size_t overlap = 4 * 1024;
    for (size_t start = 0;;) {
        const size_t end = codePointStart(flat, std::min(flat.size(), start + window));
        const std::string_view piece = flat.substr(start, end - start);
        if (const auto hits = query.ranges(piece); !hits.empty())
            return start + byteOffsetOfUnit(piece, hits.front().location);
        if (end == flat.size()) return std::nullopt;
        start = codePointStart(flat, end - overlap);
    }
}

// Where the excerpt begins: `before` characters ahead of the first hit, moved on
// to the word after the first space there; none when the hit is near the start.
std::optional<size_t> cutBefore(std::string_view flat, size_t hitStart, size_t before) {
    if (!Unicode::graphemesBefore(flat, hitStart, before + 1)) return std::nullopt;
    const size_t from = *Unicode::graphemesBefore(flat, hitStart, before);
    const size_t space = flat.substr(0, hitStart).find(' ', from);
    return space == std::string_view::npos ? from : space + 1;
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
    std::string excerpt = flattened(message);
    if (const auto hit = firstHit(excerpt, query)) {
        if (const auto cut = cutBefore(excerpt, *hit, before)) excerpt.replace(0, *cut, ellipsis);
    }
    if (const auto end = Unicode::graphemesAfter(excerpt, 0, length); end && *end < excerpt.size()) {
        excerpt.resize(*end);
        excerpt += ellipsis;
    }
    text = std::move(excerpt);
    highlights = query.ranges(text);
}

}  // namespace quirewell

size_t std::hash<quirewell::Snippet>::operator()(const quirewell::Snippet& snippet) const noexcept {
    size_t seed = std::hash<std::string>()(snippet.text);
    for (const auto& range : snippet.highlights)
        seed ^= (range.location * 31 + range.length) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
    return seed;
}
