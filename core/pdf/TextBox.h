#pragma once
// Fits the start of a text into a box and hands back the rest.

#include <optional>
#include <utility>

#include "core/graphics/AttributedText.h"

namespace quirewell {
class TextLayout;

namespace TextBox {

// (head, tail): the head is the lines that fit a box of the width and height,
// without its trailing white space; the tail is the rest, without its leading
// white space. None when the text is empty, the height is 0 or less, nothing
// fits, everything fits, or only white space would be left over.
std::optional<std::pair<AttributedText, AttributedText>> split(const AttributedText& text, double width,
                                                                double height);
// The same with the text already laid out at the width.
std::optional<std::pair<AttributedText, AttributedText>> split(const AttributedText& text,
                                                                const TextLayout& layout, double height);

}  // namespace TextBox
}  // namespace quirewell
