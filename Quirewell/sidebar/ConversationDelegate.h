#pragma once
// Paints the sidebar's rows: avatar, title, short date and a second line of
// the last snippet or the hit's excerpt with its matched words bold; section
// headers and the searching row. Heights are measured once per font.

#include <QStyledItemDelegate>

namespace quirewell {

class ConversationDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The tooltip of a row.
    static QString tooltip(const class ConversationList& list, int row);
    // Rows painted since the counter was last reset (for the scrolling benchmark).
    static int& paintCount();

private:
    struct Metrics {
        QFont base;
        QFont title, date, second, header;
        int rowHeight = 0, headerHeight = 0, searchingHeight = 0;
    };
    const Metrics& metrics(const QFont& base) const;
    mutable Metrics metrics_;
};

}  // namespace quirewell
