/*
 * Measures a text by laying it out for measuring only and rounding up, and keeps two counts for
 * each thread by which TextBlock::height chooses between a bare size and a kept layout.
 */
#include "core/pdf/TextMeasure.h"

#include <cmath>

#include "core/render/TextLayout.h"

namespace quirewell::TextMeasure {

Size suggestedSize(const AttributedText& text, double width) {
    if (text.empty()) return {};
    const TextLayout layout(text, width, TextLayout::Use::measuring);
    return Size{std::ceil(layout.width()), std::ceil(layout.height())};
}

double height(const AttributedText& text, double width) { return suggestedSize(text, width).height; }

double naturalWidth(const AttributedText& text) { return suggestedSize(text, 0).width; }

namespace {
// Counts, not flags: with two guards nested, the end of the inner one leaves 1 and the mode stays
// on.
thread_local int measuringOnlyDepth = 0;
thread_local int drawingAheadDepth = 0;
}  // namespace

MeasuringOnly::MeasuringOnly() { ++measuringOnlyDepth; }
MeasuringOnly::~MeasuringOnly() { --measuringOnlyDepth; }
bool measuringOnly() { return measuringOnlyDepth > 0; }

DrawingAhead::DrawingAhead() { ++drawingAheadDepth; }
DrawingAhead::~DrawingAhead() { --drawingAheadDepth; }
// Measuring only wins where both guards live.
bool drawingAhead() { return drawingAheadDepth > 0 && measuringOnlyDepth == 0; }

bool preparable(const AttributedText& text) {
    if (text.empty()) return false;
    for (const AttributedText::Run& run : text.runs())
        if (run.attributes.underline) return false;
    return true;
}

}  // namespace quirewell::TextMeasure
