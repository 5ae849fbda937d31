/*
 * Sizes, splits and draws a speech bubble around its text. The width comes first, from the text's
 * unwrapped width plus padding, capped at a fraction of the block's width; the height then follows
 * from wrapping the text inside that width. Measuring, splitting and drawing all go through
 * bubbleWidth(), so their line breaks agree, and a layout prepared while measuring can be taken
 * again by draw().
 */
#include "core/pdf/BubbleBlock.h"

#include <algorithm>
#include <cmath>

#include "core/pdf/Badge.h"
#include "core/pdf/Canvas.h"
#include "core/pdf/TextBox.h"
#include "core/pdf/TextMeasure.h"
#include "core/render/TextLayout.h"

namespace quirewell {
namespace {

constexpr double sidePadding = 22;  // 11 on each side of the text
constexpr double verticalPadding = 14;
constexpr double below = 3;

}  // namespace

// The natural width is kept under the key 0 because it does not depend on the block's width. At
// width 400 and fraction 0.7 the cap is 280: a text 100 wide gives a bubble of 123, one 300 wide
// is capped at 280 and wraps at 258.
double BubbleBlock::bubbleWidth(double width) const {
    const double natural =
        text_.empty() ? 23 : naturalWidth_.at(0, [&] { return TextMeasure::naturalWidth(text_); }) + 1 + sidePadding;
    return std::min(natural, maxFraction_ * width);
}

double BubbleBlock::textHeight(double width) const {
    if (text_.empty()) return 0;
    return textHeight_.at(width, [&] { return TextMeasure::height(text_, bubbleWidth(width) - sidePadding); });
}

double BubbleBlock::height(double width) const {
    if (TextMeasure::drawingAhead() && TextMeasure::preparable(text_)) prepareAhead(width);
    return allowance() + textHeight(width) + verticalPadding + below;
}

// Ahead of a drawing, the text is laid out unbounded for its natural width;
// when its one line fits the bubble that gives, that layout is the one drawn,
// and else the text is laid out once more at the bubble's width.
void BubbleBlock::prepareAhead(double width) const {
    std::shared_ptr<const TextLayout> unbounded;
    naturalWidth_.at(0, [&] {
        unbounded = std::make_shared<const TextLayout>(text_, 0);
        return std::ceil(unbounded->width());
    });
    const double textWidth = bubbleWidth(width) - sidePadding;
    // `unbounded` stays null when the natural width was already known, and the text is then laid
    // out at the bubble's width.
    std::shared_ptr<const TextLayout> drawn = unbounded && unbounded->standsAt(textWidth) ? unbounded : nullptr;
    if (drawn)
        layout_.keep(drawn, textWidth);
    else
        drawn = layout_.prepare(text_, textWidth);
    // Kept under the block's width, not the text's, since that is the key textHeight() looks up.
    if (drawn) textHeight_.at(width, [&] { return std::ceil(drawn->height()); });
}

std::optional<BlockSplit> BubbleBlock::split(double width, double available) const {
    // The text gets what the badge allowance, padding and gap leave: with reactions, 100 available
    // leaves 74. Each piece works out its bubble width from its own text, so the two can differ in
    // width.
    auto parts =
        TextBox::split(text_, bubbleWidth(width) - sidePadding, available - allowance() - verticalPadding - below);
    if (!parts) return std::nullopt;
    return BlockSplit{make(std::move(parts->first), fromMe_, reactions_, dashed_, maxFraction_),
                      make(std::move(parts->second), fromMe_, std::vector<std::string>{}, dashed_, maxFraction_)};
}

void BubbleBlock::draw(Canvas& canvas, Point at, double width) const {
    const double bw = bubbleWidth(width);
    const double th = textHeight(width);
    const Rect bubble{fromMe_ ? at.x + width - bw : at.x, at.y + allowance(), bw, th + verticalPadding};
    // A bubble 26 high gets radius 13 and fully round ends; from 30 up the radius stays 15.
    const double radius = std::min(bubble.height / 2, 15.0);
    // The inset of 0.4 is half the line width, which keeps the stroke inside the bubble's
    // rectangle.
    if (dashed_)
        canvas.stroke(Rect{bubble.x + 0.4, bubble.y + 0.4, bubble.width - 0.8, bubble.height - 0.8}, Ink::tertiary, 0.8,
                      radius, {3, 2.5});
    else
        canvas.fill(bubble, fromMe_ ? Ink::blue : Ink::bubbleGray, radius);
    if (!text_.empty())
        canvas.text(text_, *layout_.take(text_, bw - sidePadding), Rect{bubble.x + 11, bubble.y + 7, bw - sidePadding, th});
    if (!reactions_.empty()) Badge::draw(canvas, reactions_, bubble, fromMe_);
}

}  // namespace quirewell
