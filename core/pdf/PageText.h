#pragma once
// Page texts in one style (font, colour and a paragraph style with the given
// line spacing and nothing after), and the cuts quotes get.

#include <string>
#include <string_view>

#include "core/graphics/AttributedText.h"

namespace quirewell::PageText {

inline TextAttributes style(const Font& font, const Color& color, double lineSpacing = 1.5,
                            TextAlignment alignment = TextAlignment::left) {
    return TextAttributes{font, color, Styled::paragraph(alignment, lineSpacing, 0), std::nullopt};
}

inline AttributedText make(std::string_view text, const Font& font, const Color& color, double lineSpacing = 1.5,
                           TextAlignment alignment = TextAlignment::left) {
    return AttributedText(text, style(font, color, lineSpacing, alignment));
}

// Every line feed made a space, for quotes that must stay on one line.
std::string withoutLineBreaks(std::string text);

// More than `limit` characters (grapheme clusters) become the first
// `limit` − 1 and "…".
std::string shortened(const std::string& text, size_t limit);

}  // namespace quirewell::PageText
