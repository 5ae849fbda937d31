#pragma once
// A small indeterminate progress indicator; it animates only while shown.

#include <QTimer>
#include <QWidget>

namespace quirewell {

class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int diameter = 16, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    int diameter_;
    int phase_ = 0;
    QTimer timer_;
};

}  // namespace quirewell
