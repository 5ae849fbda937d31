#pragma once
// Paints one time-zone row: a check mark that keeps its room when hidden, the
// title over the detail, the GMT offset at the trailing edge; the highlighted
// row white on the accent colour in a rounded rectangle.

#include <QStyledItemDelegate>

namespace quirewell {

class ZoneRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QFont captionFont(const QFont& base);

    // Where a row's pieces go, within the part of the row the view shows.
    struct Parts {
        QRect row, check, title, detail;
        QRect offset;  // none without an offset
    };
    static Parts parts(const QStyleOptionViewItem& option, const QModelIndex& index);
};

}  // namespace quirewell
