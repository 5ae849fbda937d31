/*
 * Sizes and draws one short text at the left, right or centre of the width it is given, with an
 * optional bar beside it. height() prepares the layout at the line width, and draw() takes it at
 * that same width, so both must be called with the same width to share it.
 */
#include "core/pdf/NoteLine.h"

#include <algorithm>
#include <cmath>

#include "core/pdf/Canvas.h"
#include "core/pdf/TextMeasure.h"
#include "core/render/TextLayout.h"

namespace quirewell {

double NoteLine::lineWidth(double width) const {
    const double natural = text_.empty() ? 0 : naturalWidth_.at(0, [&] { return TextMeasure::naturalWidth(text_); });
    return std::min(natural + 2, 0.7 * width);
}

double NoteLine::height(double width) const {
    if (text_.empty()) return top_ + 2;
    layout_.prepare(text_, lineWidth(width));
    return top_ + textHeight_.at(width, [&] { return TextMeasure::height(text_, 0.7 * width); }) + 2;
}

void NoteLine::draw(Canvas& canvas, Point at, double width) const {
    const double lw = lineWidth(width);
    // With a bar, the inset of 8 leaves room for its 2 units, which stand 2 from the edge on
    // either side.
    const double inset = bar_ ? 8 : 4;
    const double xt = side_ == Side::left    ? at.x + inset
                      : side_ == Side::right ? at.x + width - lw - inset
                                             : at.x + (width - lw) * 0.5;
    // One layout gives both the measured height and the lines drawn.
    const auto layout = text_.empty() ? nullptr : layout_.take(text_, lw);
    const double th = layout ? std::ceil(layout->height()) : 0;
    if (bar_) canvas.fill(Rect{side_ == Side::right ? xt + lw + 4 : xt - 6, at.y + top_, 2, th}, Ink::rule, 1);
    if (layout) canvas.text(text_, *layout, Rect{xt, at.y + top_, lw, th});
}

}  // namespace quirewell
