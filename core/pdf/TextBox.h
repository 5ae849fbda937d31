#pragma once
// Fits the start of a text into a box and hands back the rest.

#include <optional>
#include <utility>

#include "core/pdf/AttributedText.h"

namespace quirewell::TextBox {

// (head, tail): the head is the lines that fit a box of the width and height,
// without its trailing white space; the tail is the rest, without its leading
// white space. None when the text is empty, the height is 0 or less, nothing
// fits, everything fits, or only white space would be left over.
std::optional<std::pair<AttributedText, AttributedText>> split(const AttributedText& text, double width,
                                                                double height);

}  // namespace quirewell::TextBox
