#include "core/pdf/NoteLine.h"

#include <algorithm>

#include "core/pdf/Canvas.h"
#include "core/pdf/TextMeasure.h"

namespace quirewell {

double NoteLine::lineWidth(double width) const {
    return std::min((text_.empty() ? 0 : TextMeasure::naturalWidth(text_)) + 2, 0.7 * width);
}

double NoteLine::height(double width) const {
    return top_ + (text_.empty() ? 0 : TextMeasure::height(text_, 0.7 * width)) + 2;
}

void NoteLine::draw(Canvas& canvas, Point at, double width) const {
    const double lw = lineWidth(width);
    const double inset = bar_ ? 8 : 4;
    const double xt = side_ == Side::left    ? at.x + inset
                      : side_ == Side::right ? at.x + width - lw - inset
                                             : at.x + (width - lw) * 0.5;
    const double th = text_.empty() ? 0 : TextMeasure::height(text_, lw);
    if (bar_) canvas.fill(Rect{side_ == Side::right ? xt + lw + 4 : xt - 6, at.y + top_, 2, th}, Ink::rule, 1);
    if (!text_.empty()) canvas.text(text_, Rect{xt, at.y + top_, lw, th});
}

}  // namespace quirewell
