#pragma once
// CoachButtonLabel: the pill-shaped button of the coach cards and the pages
// view. Selected: a white capsule with the title in the cards' blue; not
// selected: a faint white capsule with a white title. The whole capsule takes
// the clicks; accessibility reads the selected state.

#include <QAbstractButton>

namespace quirewell {

class CoachButtonLabel : public QAbstractButton {
    Q_OBJECT
public:
    explicit CoachButtonLabel(const QString& title, bool selected = true, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

    static QFont titleFont(const QFont& base);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_;
};

}  // namespace quirewell
