/*
 * Lays out a row of fixed-width left texts beside a stack of blocks, and divides it across pages.
 * The row is as high as the taller side plus the bottom space, and the parts get the width the
 * columns and gutters leave. Measuring, splitting and drawing must use that same part width, or
 * parts would be drawn at other heights than were reserved. Left texts come either from the
 * layouts shared through RepeatedTexts or from one prepared for this row, and drawing may move
 * their lines to match the first part.
 */
#include "core/pdf/ColumnRow.h"

#include <algorithm>
#include <cmath>

#include "core/pdf/Canvas.h"
#include "core/pdf/Gap.h"
#include "core/pdf/RepeatedTexts.h"
#include "core/pdf/TextBlock.h"
#include "core/pdf/TextMeasure.h"
#include "core/render/TextLayout.h"

namespace quirewell {
namespace {

bool isGap(const BlockRef& block) { return dynamic_cast<const Gap*>(block.get()) != nullptr; }
bool isText(const BlockRef& block) { return dynamic_cast<const TextBlock*>(block.get()) != nullptr; }

// Draws the column's lines one by one, every line after the first moved down
// onto the baseline beside it; false, drawing nothing, when a line would have
// to move up or the last would end below `room`.
bool drawOnBaselines(Canvas& canvas, const ColumnRow::Column& column, const TextLayout& layout, Point at,
                     const std::vector<double>& baselines, double room) {
    const std::vector<TextLayout::Line>& lines = layout.lines();
    // A single line needs no alignment, and each left line needs a baseline beside it.
    if (lines.size() < 2 || lines.size() > baselines.size()) return false;
    std::vector<double> shifts(lines.size(), 0);
    // The first line keeps shift 0. With left baselines 8, 18, 28 against 10, 24, 38 the shifts
    // are 0, 6, 10; a third baseline of 30 would give 2, moving that line closer to the one above,
    // and is refused. All checks come before any drawing, so the caller can still draw the column
    // the ordinary way.
    for (size_t i = 1; i < lines.size(); ++i) {
        shifts[i] = baselines[i] - (lines[i].top + lines[i].baseline);
        if (shifts[i] < shifts[i - 1]) return false;
    }
    if (lines.back().bottom() + shifts.back() > room) return false;
    const std::string& string = column.text.string();
    for (size_t i = 0; i < lines.size(); ++i) {
        // The line break is left out so that the slice, which is laid out afresh at the column's
        // width, holds just the one line.
        size_t end = lines[i].end;
        while (end > lines[i].begin && (string[end - 1] == '\n' || string[end - 1] == '\r')) --end;
        canvas.text(column.text.slice(lines[i].begin, end),
                    Rect{at.x, at.y + lines[i].top + shifts[i], column.width, lines[i].height});
    }
    return true;
}

}  // namespace

// The last column adds its gutter too, which separates it from the parts: columns of 60 and 80
// with gutter 10 put the parts at 160.
double ColumnRow::leftWidth() const {
    double total = 0;
    for (const Column& column : left_) total += column.width + gutter_;
    return total;
}

double ColumnRow::columnHeight(size_t i) const {
    const Column& column = left_[i];
    if (column.repeats) return RepeatedTexts::height(column.text, column.width);
    // Ahead of a drawing, the layout measured is the one the drawing takes.
    if (const auto layout = prepared_[i].prepare(column.text, column.width)) return std::ceil(layout->height());
    // Reached when prepare() hands back no layout; the text is then only measured.
    return TextMeasure::height(column.text, column.width);
}

std::shared_ptr<const TextLayout> ColumnRow::columnLayout(size_t i) const {
    const Column& column = left_[i];
    if (column.repeats) return RepeatedTexts::layout(column.text, column.width);
    return prepared_[i].take(column.text, column.width);
}

double ColumnRow::leftHeight() const {
    return leftHeight_.at(0, [&] {
        double tallest = 0;
        for (size_t i = 0; i < left_.size(); ++i) tallest = std::max(tallest, columnHeight(i));
        return tallest;
    });
}

double ColumnRow::partsHeight(const std::vector<BlockRef>& parts, double width) const {
    double total = 0;
    for (const BlockRef& part : parts) total += part->height(width);
    return total;
}

double ColumnRow::height(double width) const {
    // The bottom space is added after the taller side is chosen, so it lies below both the columns
    // and the parts.
    return height_.at(width, [&] { return std::max(leftHeight(), partsHeight(parts_, width - leftWidth())) + bottom_; });
}

// Never more than the whole row. Without `wholeHead_`, or when a text comes before any other part
// that is not a gap, 48 is enough because a text can be divided. Otherwise the head runs through
// the first part that is not a gap: a gap of 6, a picture of 120, left texts of 30 and bottom 8
// give 134.
double ColumnRow::minHead(double width) const {
    const double whole = height(width);
    if (!wholeHead_) return std::min(48.0, whole);
    const double partWidth = width - leftWidth();
    double head = 0;
    for (const BlockRef& part : parts_) {
        if (isText(part)) return std::min(48.0, whole);
        head += part->height(partWidth);
        if (!isGap(part)) break;
    }
    return std::min(whole, std::max(48.0, std::max(leftHeight(), head) + bottom_));
}

std::optional<BlockSplit> ColumnRow::split(double width, double available) const {
    const double partWidth = width - leftWidth();
    const double room = available - bottom_;
    std::vector<BlockRef> head;
    std::vector<BlockRef> tail;
    double y = 0;
    size_t i = 0;
    // Parts go to the first piece while they fit whole; `i` ends at the first one that does not,
    // and `y` is the height used so far.
    for (; i < parts_.size(); ++i) {
        const double h = parts_[i]->height(partWidth);
        if (room < y + h) break;
        y += h;
        head.push_back(parts_[i]);
    }
    // All the parts fit, so there is nothing to carry over, even if the left texts are what makes
    // the row too high.
    if (i == parts_.size()) return std::nullopt;
    tail.assign(parts_.begin() + static_cast<std::ptrdiff_t>(i), parts_.end());
    // The part on the boundary is divided if it can be; otherwise it stays whole at the front of
    // the tail.
    if (auto pieces = parts_[i]->split(partWidth, room - y)) {
        head.push_back(std::move(pieces->head));
        tail.front() = std::move(pieces->tail);
    }
    if (head.empty()) return std::nullopt;
    if (wholeHead_ && std::all_of(head.begin(), head.end(), isGap)) return std::nullopt;
    // The left texts are drawn whole on the first piece, so they must fit there as well as the
    // chosen parts.
    if (available < std::max(leftHeight(), partsHeight(head, partWidth)) + bottom_) return std::nullopt;

    // The emptied columns keep their widths, so the parts of the second piece stand at the same x
    // and wrap at the same width as before.
    std::vector<Column> emptyLeft;
    for (const Column& column : left_) emptyLeft.push_back(Column{AttributedText(), column.width});
    return BlockSplit{make(left_, std::move(head), gutter_, bottom_, rule_, wholeHead_, alignLines_),
                      make(std::move(emptyLeft), std::move(tail), gutter_, bottom_, false, wholeHead_, alignLines_)};
}

std::vector<double> ColumnRow::firstPartBaselines(double partWidth) const {
    const auto* text = parts_.empty() ? nullptr : dynamic_cast<const TextBlock*>(parts_.front().get());
    if (!text || text->text().empty()) return {};
    // The inset is taken off so that the lines break as in the part itself. The baselines count
    // from the part's top, which is also the row's top, and so compare directly with those of the
    // left texts.
    const TextLayout layout(text->text(), partWidth - text->inset(), TextLayout::Use::measuring);
    std::vector<double> baselines;
    for (const TextLayout::Line& line : layout.lines()) baselines.push_back(line.top + line.baseline);
    return baselines;
}

void ColumnRow::draw(Canvas& canvas, Point at, double width) const {
    const double partWidth = width - leftWidth();
    // Only an explicit line break in some left text turns alignment on; a text that merely wraps
    // does not. Without it `baselines` stays empty and the columns are drawn as laid out.
    const bool multiline = alignLines_ && std::any_of(left_.begin(), left_.end(), [](const Column& column) {
        return column.text.string().find('\n') != std::string::npos;
    });
    const std::vector<double> baselines = multiline ? firstPartBaselines(partWidth) : std::vector<double>{};
    double x = at.x;
    for (size_t i = 0; i < left_.size(); ++i) {
        const Column& column = left_[i];
        if (!column.text.empty()) {
            const auto layout = columnLayout(i);
            const Point corner{x, at.y};
            if (baselines.size() < 2 ||
                !drawOnBaselines(canvas, column, *layout, corner, baselines, height(width) - bottom_))
                canvas.text(column.text, *layout, Rect{x, at.y, column.width, std::ceil(layout->height())});
        }
        x += column.width + gutter_;
    }
    double y = at.y;
    for (const BlockRef& part : parts_) {
        const double h = part->height(partWidth);
        part->draw(canvas, Point{at.x + leftWidth(), y}, partWidth);
        y += h;
    }
    if (rule_) {
        // The rule runs through the middle of the bottom space: in a row 50 high with bottom 8 it
        // lies 46 below the top.
        const double ry = at.y + height(width) - bottom_ / 2;
        canvas.line(Point{at.x, ry}, Point{at.x + width, ry}, Ink::faint, 0.5);
    }
}

}  // namespace quirewell
