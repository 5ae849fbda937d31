#include "Quirewell/settings/ZoneRowDelegate.h"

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

int checkWidth(const QFont& caption) { return QFontMetrics(caption).height(); }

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

}  // namespace

QFont ZoneRowDelegate::captionFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * 0.85);
    return font;
}

QSize ZoneRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const QFontMetrics title(option.font);
    const QFontMetrics caption(captionFont(option.font));
    return {option.rect.width(), insetV + title.height() + lineGap + caption.height() + insetV};
}

void ZoneRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool highlighted = index.data(ZoneRowModel::highlightedRole).toBool();
    const bool chosen = index.data(ZoneRowModel::chosenRole).toBool();
    const QPalette& palette = option.palette;

    if (highlighted) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette.color(QPalette::Highlight));
        painter->drawRoundedRect(option.rect, radius, radius);
    }
    QColor primary = highlighted ? QColor(Qt::white) : palette.color(QPalette::Text);
    QColor secondary = highlighted ? QColor(255, 255, 255, 217) : palette.color(QPalette::PlaceholderText);

    const QFont caption = captionFont(option.font);
    const QFontMetrics titleMetrics(option.font);
    const QFontMetrics captionMetrics(caption);
    const QRect content = option.rect.adjusted(insetH, insetV, -insetH, -insetV);

    const int check = checkWidth(caption);
    if (chosen) {
        const QRect box(content.left(), content.center().y() - check / 2, check, check);
        paintCheck(painter, box, primary);
    }

    const QString gmt = index.data(ZoneRowModel::gmtRole).toString();
    const int gmtWidth = gmt.isEmpty() ? 0 : captionMetrics.horizontalAdvance(gmt);
    const int textLeft = content.left() + check + spacing;
    const int textWidth = qMax(0, content.right() - textLeft - (gmtWidth ? gmtWidth + minGap : 0));

    painter->setFont(option.font);
    painter->setPen(primary);
    const QRect titleRect(textLeft, content.top(), textWidth, titleMetrics.height());
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(ZoneRowModel::titleRole).toString(), Qt::ElideRight, textWidth));

    painter->setFont(caption);
    painter->setPen(secondary);
    const QRect detailRect(textLeft, titleRect.bottom() + 1 + lineGap, textWidth, captionMetrics.height());
    painter->drawText(detailRect, Qt::AlignLeft | Qt::AlignVCenter,
                      captionMetrics.elidedText(index.data(ZoneRowModel::detailRole).toString(), Qt::ElideRight,
                                                textWidth));
    if (gmtWidth) {
        const QRect gmtRect(content.right() - gmtWidth, content.top(), gmtWidth + 1, content.height());
        painter->drawText(gmtRect, Qt::AlignRight | Qt::AlignVCenter, gmt);
    }
    painter->restore();
}

}  // namespace quirewell
