#include "core/pdf/TextBox.h"

#include "core/base/Utf8.h"
#include "core/base/Whitespace.h"
#include "core/platform/TextLayout.h"

namespace quirewell::TextBox {
namespace {

// Byte length of the code point starting at `i` (text is valid UTF-8).
size_t codePointLength(const std::string& s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

char32_t codePointAt(const std::string& s, size_t i) {
    const auto points = Utf8::codePoints(std::string_view(s).substr(i, codePointLength(s, i)));
    return points.empty() ? 0 : points.front();
}

// Offset of the first character that is not white space, from `i`.
size_t skipWhitespace(const std::string& s, size_t i) {
    while (i < s.size() && isUnicodeWhitespace(codePointAt(s, i))) i += codePointLength(s, i);
    return i;
}

// End of the last character that is not white space, or 0 when there is none.
size_t endOfContent(const std::string& s) {
    size_t end = 0;
    for (size_t i = 0; i < s.size(); i += codePointLength(s, i))
        if (!isUnicodeWhitespace(codePointAt(s, i))) end = i + codePointLength(s, i);
    return end;
}

}  // namespace

std::optional<std::pair<AttributedText, AttributedText>> split(const AttributedText& text, double width,
                                                                double height) {
    if (text.empty() || height <= 0) return std::nullopt;
    return split(text, platform::TextLayout(text, width, platform::TextLayout::Use::measuring), height);
}

std::optional<std::pair<AttributedText, AttributedText>> split(const AttributedText& text,
                                                                const platform::TextLayout& layout, double height) {
    if (text.empty() || height <= 0) return std::nullopt;
    const size_t visible = layout.visibleLength(height);
    if (visible == 0 || visible >= text.size()) return std::nullopt;

    const std::string& s = text.string();
    const size_t tailStart = skipWhitespace(s, visible);
    if (tailStart >= s.size()) return std::nullopt;

    AttributedText head = text.slice(0, visible);
    // Trailing white space leaves the head; leading white space stays.
    const size_t contentEnd = endOfContent(head.string());
    if (contentEnd > 0) head = head.slice(0, contentEnd);
    return std::pair{std::move(head), text.slice(tailStart, s.size())};
}

}  // namespace quirewell::TextBox
