/*
 * Draws the first few reactions as a gray pill with a white rim, sized to its text, across a top
 * corner of the given rectangle.
 */
#include "core/pdf/Badge.h"

#include "core/pdf/Canvas.h"
#include "core/pdf/PageText.h"
#include "core/pdf/TextMeasure.h"

namespace quirewell::Badge {

void draw(Canvas& canvas, const std::vector<std::string>& reactions, const Rect& near, bool fromMe) {
    std::string joined;
    for (size_t i = 0; i < reactions.size() && i < shown; ++i) joined += reactions[i];
    const AttributedText text = PageText::make(joined, Font::system(9), Ink::text);
    const double width = (text.empty() ? 0 : TextMeasure::naturalWidth(text)) + 10;
    // A pill 30 wide starts 16.5 points before the left edge, or 13.5 before the right one.
    const double left = fromMe ? near.minX() - 0.55 * width : near.maxX() - 0.45 * width;
    const Rect badge{left, near.minY() - 9, width, 17};
    canvas.fill(Rect{badge.x - 1.5, badge.y - 1.5, badge.width + 3, badge.height + 3}, Ink::white, 10);
    canvas.fill(badge, Ink::bubbleGray, 8.5);
    if (!text.empty()) canvas.text(text, Rect{badge.x + 5, badge.y + 2.5, width - 8, 15});
}

}  // namespace quirewell::Badge
