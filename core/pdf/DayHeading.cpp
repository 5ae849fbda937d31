/*
 * Measures and draws a day's heading as space, text and a rule. height() prepares the layout that
 * draw() takes at the same width.
 */
#include "core/pdf/DayHeading.h"

#include "core/pdf/Canvas.h"
#include "core/pdf/TextMeasure.h"
#include "core/render/TextLayout.h"

namespace quirewell {
namespace {

constexpr double above = 14;
constexpr double below = 8;

}  // namespace

double DayHeading::textHeight(double width) const {
    return textHeight_.at(width, [&] { return TextMeasure::height(text_, width); });
}

double DayHeading::height(double width) const {
    layout_.prepare(text_, width);
    return textHeight(width) + above + below;
}

void DayHeading::draw(Canvas& canvas, Point at, double width) const {
    const double th = textHeight(width);
    if (!text_.empty()) canvas.text(text_, *layout_.take(text_, width), Rect{at.x, at.y + above, width, th});
    // The rule lies inside the space below: for a text 16 high it is at 33, and the block ends at
    // 38.
    const double ly = at.y + above + th + 3;
    canvas.line(Point{at.x, ly}, Point{at.x + width, ly}, Ink::rule, 0.6);
}

}  // namespace quirewell
