/*
 * Draws a book's cover from top to bottom: the photo, if there is one, then three centred texts,
 * placed one below the other by their measured heights.
 */
#include "core/pdf/BookCover.h"

#include <algorithm>

#include "core/pdf/Canvas.h"
#include "core/pdf/PageText.h"
#include "core/pdf/PictureBlock.h"
#include "core/pdf/TextMeasure.h"

namespace quirewell {

Rect BookCover::photoRect(Point at, double width) const {
    // On a page 700 high and 500 wide the photo must fit a square of 294, the smaller of 294 and
    // 310.
    const double side = std::min(0.42 * pageHeight_, 0.62 * width);
    const Size size = PictureBlock::fit(photo_, side, side);
    return Rect{at.x + (width - size.width) * 0.5, at.y + 0.16 * pageHeight_, size.width, size.height};
}

void BookCover::draw(Canvas& canvas, Point at, double width) const {
    double line = at.y + 0.34 * pageHeight_;
    if (photo_) {
        const Rect frame = photoRect(at, width);
        if (frame.width >= 1 && frame.height >= 1) canvas.image(*photo_, frame, 10);
        line = frame.maxY() + 40;
    }
    // Draws at the current value of `line` and returns the text's height, which the caller adds to
    // move down.
    const auto centred = [&](const std::string& text, const Font& font, const Color& color, double spacing) {
        const AttributedText styled = PageText::make(text, font, color, spacing, TextAlignment::center);
        const double h = TextMeasure::height(styled, width);
        canvas.text(styled, Rect{at.x, line, width, h});
        return h;
    };
    // The serif face has no semibold: bold stands in, always.
    line += centred(title_, Font::serif(34, FontWeight::bold), Ink::text, 2) + 12;
    line += centred(subtitle_, Font::serif(15), Ink::secondary, 1.5) + 6;
    centred(detail_, Font::system(10), Ink::tertiary, 1.5);
}

}  // namespace quirewell
