/*
 * Paints the rows of a zone list from the model's roles. sizeHint() fixes a row's height, parts()
 * divides the row into rectangles, and paint() fills those rectangles. All three take the smaller
 * font from captionFont(), so the heights they measure agree. Chosen and highlighted come from the
 * model, not from the view's selection state.
 */
#include "Quirewell/settings/ZoneRowDelegate.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

#include "Quirewell/settings/ZoneRowModel.h"

namespace quirewell {

namespace {

constexpr int insetV = 4;
constexpr int insetH = 6;
constexpr int spacing = 6;
constexpr int lineGap = 1;
constexpr int minGap = 8;
constexpr int radius = 5;

// The check mark's square is as high as a caption line, so it grows with the font.
int checkWidth(const QFont& caption) { return QFontMetrics(caption).height(); }

// The tick is set in fractions of the box and scales with it; the pen never gets thinner than 1.6,
// which applies to boxes under about 11 pixels.
void paintCheck(QPainter* painter, const QRect& box, const QColor& colour) {
    const qreal s = box.width();
    QPainterPath path;
    path.moveTo(box.left() + s * 0.18, box.top() + s * 0.52);
    path.lineTo(box.left() + s * 0.42, box.top() + s * 0.76);
    path.lineTo(box.left() + s * 0.84, box.top() + s * 0.26);
    QPen pen(colour, qMax<qreal>(1.6, s * 0.14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}

// The row as far as it shows: a list laid out before its scroll bar came keeps
// rows as wide as the whole view, and their trailing end would lie under it.
QRect shownPart(const QStyleOptionViewItem& option) {
    QRect row = option.rect;
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        row.setRight(qMin(row.right(), view->viewport()->rect().right()));
    return row;
}

}  // namespace

QFont ZoneRowDelegate::captionFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * 0.85);
    return font;
}

// The height must match the stacking in parts(): a 17-pixel title and a 14-pixel caption give 4 +
// 17 + 1 + 14 + 4 = 40.
QSize ZoneRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const QFontMetrics title(option.font);
    const QFontMetrics caption(captionFont(option.font));
    return {option.rect.width(), insetV + title.height() + lineGap + caption.height() + insetV};
}

ZoneRowDelegate::Parts ZoneRowDelegate::parts(const QStyleOptionViewItem& option, const QModelIndex& index) {
    Parts parts;
    parts.row = shownPart(option);
    const QFontMetrics titleMetrics(option.font);
    const QFontMetrics captionMetrics(captionFont(option.font));
    const QRect content = parts.row.adjusted(insetH, insetV, -insetH, -insetV);
    const int check = checkWidth(captionFont(option.font));
    parts.check = QRect(content.left(), content.center().y() - check / 2, check, check);

    const QString gmt = index.data(ZoneRowModel::gmtRole).toString();
    const int gmtWidth = gmt.isEmpty() ? 0 : captionMetrics.horizontalAdvance(gmt);
    const int textLeft = content.left() + check + spacing;
    // With content from 6 to 293, a 14-pixel check and a 40-pixel offset, the text starts at 26
    // and is 293 - 26 - 48 = 219 wide. It ends at 244 and the offset starts at 253, which leaves
    // the 8 pixels of minGap clear. A very narrow row gives 0, not a negative width.
    const int textWidth = qMax(0, content.right() - textLeft - (gmtWidth ? gmtWidth + minGap : 0));
    parts.title = QRect(textLeft, content.top(), textWidth, titleMetrics.height());
    // bottom() is the last pixel inside the title, hence the + 1 before the gap.
    parts.detail = QRect(textLeft, parts.title.bottom() + 1 + lineGap, textWidth, captionMetrics.height());
    // Without an offset the rectangle stays invalid and paint() skips it. The extra pixel of width
    // puts its right edge on content.right().
    if (gmtWidth) parts.offset = QRect(content.right() - gmtWidth, content.top(), gmtWidth + 1, content.height());
    return parts;
}

void ZoneRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The view goes on to paint other rows with this painter, so the font, pen and hint set here
    // must not stay on it.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool highlighted = index.data(ZoneRowModel::highlightedRole).toBool();
    const bool chosen = index.data(ZoneRowModel::chosenRole).toBool();
    const QPalette& palette = option.palette;
    const Parts at = parts(option, index);

    if (highlighted) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette.color(QPalette::Highlight));
        painter->drawRoundedRect(at.row, radius, radius);
    }
    QColor primary = highlighted ? QColor(Qt::white) : palette.color(QPalette::Text);
    // White at 217 of 255, about 85%, keeps the detail quieter than the title on the accent.
    QColor secondary = highlighted ? QColor(255, 255, 255, 217) : palette.color(QPalette::PlaceholderText);
    if (chosen) paintCheck(painter, at.check, primary);

    const QFont caption = captionFont(option.font);
    const QFontMetrics titleMetrics(option.font);
    const QFontMetrics captionMetrics(caption);
    painter->setFont(option.font);
    painter->setPen(primary);
    painter->drawText(at.title, Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(ZoneRowModel::titleRole).toString(), Qt::ElideRight,
                                              at.title.width()));
    painter->setFont(caption);
    painter->setPen(secondary);
    painter->drawText(at.detail, Qt::AlignLeft | Qt::AlignVCenter,
                      captionMetrics.elidedText(index.data(ZoneRowModel::detailRole).toString(), Qt::ElideRight,
                                                at.detail.width()));
    if (at.offset.isValid())
        painter->drawText(at.offset, Qt::AlignRight | Qt::AlignVCenter, index.data(ZoneRowModel::gmtRole).toString());
    painter->restore();
}

}  // namespace quirewell
