#include "core/pdf/TextBlock.h"

#include <cmath>

#include "core/pdf/Canvas.h"
#include "core/pdf/TextBox.h"
#include "core/pdf/TextMeasure.h"
#include "core/render/TextLayout.h"

namespace quirewell {

std::shared_ptr<const TextLayout> TextBlock::layout(double width) const {
    std::lock_guard lock(memoLock_);
    if (!memoLayout_ || memoWidth_ != width) {
        memoLayout_ = std::make_shared<const TextLayout>(text_, width);
        memoWidth_ = width;
    }
    return memoLayout_;
}

double TextBlock::height(double width) const {
    if (text_.empty()) return 0;
    // A helper drawing ahead keeps the layout the drawing takes, unless the
    // text is one the drawing thread must lay out itself.
    const bool sizeOnly =
        TextMeasure::measuringOnly() || (TextMeasure::drawingAhead() && !TextMeasure::preparable(text_));
    if (sizeOnly)
        return measured_.at(width, [&] { return TextMeasure::height(text_, width - inset_); });
    if (const auto known = measured_.known(width)) return *known;
    return std::ceil(layout(width - inset_)->height());
}

std::optional<BlockSplit> TextBlock::split(double width, double available) const {
    if (text_.empty()) return std::nullopt;
    auto parts = TextBox::split(text_, *layout(width - inset_), available);
    if (!parts) return std::nullopt;
    return BlockSplit{make(std::move(parts->first), inset_), make(std::move(parts->second), inset_)};
}

void TextBlock::draw(Canvas& canvas, Point at, double width) const {
    if (text_.empty()) return;
    const double w = width - inset_;
    const auto laidOut = layout(w);
    const double h = std::ceil(laidOut->height());
    canvas.text(text_, *laidOut, Rect{at.x + inset_, at.y, w, h});
    // A drawn block is not drawn again: its layout goes, its height stays.
    measured_.at(width, [h] { return h; });
    std::lock_guard lock(memoLock_);
    memoLayout_.reset();
    memoWidth_ = -1;
}

}  // namespace quirewell
