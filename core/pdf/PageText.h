#pragma once
// Page texts in one style: font, colour and a paragraph style with the given
// line spacing and nothing after.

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

}  // namespace quirewell::PageText
