/*
 * Places a picture of fixed size at the left, or at the right edge for the sender's own messages;
 * height and draw both leave 9 points above it for reactions and must change together.
 */
#include "core/pdf/PhotoBubble.h"

#include "core/pdf/Badge.h"
#include "core/pdf/Canvas.h"
#include "core/pdf/TextMeasure.h"

namespace quirewell {

double PhotoBubble::height(double) const { return (reactions_.empty() ? 0 : 9) + size_.height + 5; }

void PhotoBubble::draw(Canvas& canvas, Point at, double width) const {
    const Rect frame{fromMe_ ? at.x + width - size_.width : at.x, at.y + (reactions_.empty() ? 0 : 9), size_.width,
                     size_.height};
    // A size that floored to nothing draws no picture: cairo cannot scale to zero.
    if (size_.width >= 1 && size_.height >= 1) canvas.image(image_, frame, 14);
    if (label_) {
        // An empty label still gets a pill, 14 points wide.
        const double pw = (label_->empty() ? 0 : TextMeasure::naturalWidth(*label_)) + 14;
        const Rect pill{frame.x + 8, frame.maxY() - 26, pw, 18};
        canvas.fill(pill, Color{0, 0, 0, 0.55}, 9);
        if (!label_->empty()) canvas.text(*label_, Rect{pill.x + 7, pill.y + 3, pw - 12, 16});
    }
    if (!reactions_.empty()) Badge::draw(canvas, reactions_, frame, fromMe_);
}

}  // namespace quirewell
