/*
 * Lays out label and value rows in two columns. Measuring and painting share rowHeight and rowGap,
 * so the filled area and the rows drawn on it agree for a given width.
 */
#include "core/pdf/PanelBlock.h"

#include <algorithm>

#include "core/pdf/Canvas.h"
#include "core/pdf/TextMeasure.h"

namespace quirewell {
namespace {

constexpr double rowGap = 7;

}  // namespace

double PanelBlock::rowHeight(const Row& row, double width) const {
    const double valueWidth = width - labelWidth_ - 2 * padding_;
    return std::max(TextMeasure::height(row.label, labelWidth_), TextMeasure::height(row.value, valueWidth));
}

double PanelBlock::height(double width) const {
    double rows = 0;
    for (const Row& row : rows_) rows += rowHeight(row, width) + rowGap;
    // The gap stands between rows, so the last row's is taken back: with padding 10, rows of 20
    // and 30 give 20 + 27 + 37 - 7 = 77.
    return 2 * padding_ + rows - rowGap;
}

void PanelBlock::draw(Canvas& canvas, Point at, double width) const {
    canvas.fill(Rect{at.x, at.y, width, height(width)}, Ink::faint, 8);
    const double valueWidth = width - labelWidth_ - 2 * padding_;
    double y = at.y + padding_;
    for (const Row& row : rows_) {
        const double h = rowHeight(row, width);
        canvas.text(row.label, Rect{at.x + padding_, y, labelWidth_, h});
        canvas.text(row.value, Rect{at.x + padding_ + labelWidth_, y, valueWidth, h});
        y += h + rowGap;
    }
}

}  // namespace quirewell
