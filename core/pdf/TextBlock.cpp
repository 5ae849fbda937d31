#include "core/pdf/TextBlock.h"

#include "core/pdf/Canvas.h"
#include "core/pdf/TextBox.h"
#include "core/pdf/TextMeasure.h"

namespace quirewell {

double TextBlock::height(double width) const { return TextMeasure::height(text_, width - inset_); }

std::optional<BlockSplit> TextBlock::split(double width, double available) const {
    auto parts = TextBox::split(text_, width - inset_, available);
    if (!parts) return std::nullopt;
    return BlockSplit{make(std::move(parts->first), inset_), make(std::move(parts->second), inset_)};
}

void TextBlock::draw(Canvas& canvas, Point at, double width) const {
    const double w = width - inset_;
    canvas.text(text_, Rect{at.x + inset_, at.y, w, TextMeasure::height(text_, w)});
}

}  // namespace quirewell
