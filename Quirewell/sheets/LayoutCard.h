#pragma once
// LayoutCard: one of the two choices of layout, Record or Book: its symbol,
// title and description in a rounded card that shows whether it is chosen.

#include <QAbstractButton>

#include "core/export/ExportOptions.h"

namespace quirewell {

class LayoutCard : public QAbstractButton {
    Q_OBJECT
public:
    LayoutCard(ExportLayout layout, bool selected, QWidget* parent = nullptr);
    ExportLayout layout() const { return layout_; }
    bool selected() const { return selected_; }
    static QString titleOf(ExportLayout layout);
    static QString descriptionOf(ExportLayout layout);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ExportLayout layout_;
    bool selected_;
};

}  // namespace quirewell
