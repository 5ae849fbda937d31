#pragma once
// A warning banner over the browser: a triangle, a wrapping line of text and
// room for buttons after it, on the orange tint of warnings.

#include <QWidget>

class QHBoxLayout;

namespace quirewell {

class Label;

class Banner : public QWidget {
    Q_OBJECT
public:
    // `textName` is the object name of the text's label.
    explicit Banner(const QString& textName, QWidget* parent = nullptr);

protected:
    Label* text() const { return text_; }
    // Buttons go here, after the text.
    QHBoxLayout* row() const { return row_; }
    void paintEvent(QPaintEvent*) override;

private:
    QHBoxLayout* row_;
    Label* text_;
};

}  // namespace quirewell
