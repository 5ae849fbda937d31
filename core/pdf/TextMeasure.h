#pragma once
// Measuring page texts. Heights and widths are those of the whole text laid out
// at a width with unbounded height, rounded up to whole points; an empty text
// measures 0 and is never laid out.

#include "core/graphics/AttributedText.h"
#include "core/graphics/Geometry.h"

namespace quirewell::TextMeasure {

// The text's suggested frame size at the width (rounded up); a width of 0 or
// less means unbounded.
Size suggestedSize(const AttributedText& text, double width);

// The measured height at the width.
double height(const AttributedText& text, double width);

// The width the text takes on unbounded lines (rounded up).
double naturalWidth(const AttributedText& text);

// While one lives on a thread, blocks measured there keep only their sizes,
// no layouts to draw from: a helper thread measuring ahead of the drawing
// thread, whose own font map must shape what it draws.
class MeasuringOnly {
public:
    MeasuringOnly();
    ~MeasuringOnly();
    MeasuringOnly(const MeasuringOnly&) = delete;
    MeasuringOnly& operator=(const MeasuringOnly&) = delete;
};
bool measuringOnly();

// While one lives on a thread, blocks measured there also make the layouts
// their drawing will take: a helper laying pages out ahead of the drawing
// thread. Underlined texts are left to the drawing thread, since drawing an
// underline asks the font for glyph extents, and a font's cache of them is
// not safe to share with the helper that keeps shaping with it.
class DrawingAhead {
public:
    DrawingAhead();
    ~DrawingAhead();
    DrawingAhead(const DrawingAhead&) = delete;
    DrawingAhead& operator=(const DrawingAhead&) = delete;
};
bool drawingAhead();
// Whether a helper drawing ahead may lay this text out.
bool preparable(const AttributedText& text);

}  // namespace quirewell::TextMeasure
