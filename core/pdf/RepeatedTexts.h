#pragma once
// Texts that stand on row after row of a transcript (a row's time, its service,
// its sender) are laid out once per thread, not once per row: each thread keeps
// a table of their heights and one of their drawing layouts (a layout draws with
// the fonts of the thread that made it). A layout is a pure function of the
// text and the width, so what the pages show does not depend on what the tables
// held. Both tables are bounded: when one is full it starts over.

#include <memory>

#include "core/graphics/AttributedText.h"

namespace quirewell {

class TextLayout;

namespace RepeatedTexts {

// The text's measured height at the width, as TextMeasure::height gives it.
double height(const AttributedText& text, double width);

// A drawing layout of the text at the width, made on the calling thread.
std::shared_ptr<const TextLayout> layout(const AttributedText& text, double width);

}  // namespace RepeatedTexts
}  // namespace quirewell
