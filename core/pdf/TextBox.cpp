#include "core/pdf/TextBox.h"

#include "core/base/Utf8.h"
#include "core/base/Whitespace.h"
#include "core/render/TextLayout.h"

namespace quirewell::TextBox {
namespace {

// Offset of the first character that is not white space, from `i`.
size_t skipWhitespace(std::string_view s, size_t i) {
    while (i < s.size()) {
        size_t next = i;
        if (!isUnicodeWhitespace(Utf8::decodeOne(s, next))) break;
        i = next;
    }
    return i;
}

// End of the last character that is not white space, or 0 when there is none.
size_t endOfContent(std::string_view s) {
    const std::string_view content = trimmed(s);
    return content.empty() ? 0 : static_cast<size_t>(content.data() - s.data()) + content.size();
}

}  // namespace

std::optional<std::pair<AttributedText, AttributedText>> split(const AttributedText& text, double width,
                                                                double height) {
    if (text.empty() || height <= 0) return std::nullopt;
    return split(text, TextLayout(text, width, TextLayout::Use::measuring), height);
}

std::optional<std::pair<AttributedText, AttributedText>> split(const AttributedText& text,
                                                                const TextLayout& layout, double height) {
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
