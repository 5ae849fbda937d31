#pragma once
// Fact: a labelled value (a SHA-256) in groups of four with a Copy button
// that copies the value as it is stored, without the grouping spaces.

#include <QFrame>
#include <QString>

class QToolButton;

namespace quirewell {

class Fact : public QFrame {
    Q_OBJECT
public:
    Fact(const QString& title, const QString& value, const QString& help, QWidget* parent = nullptr);
    QToolButton* copyButton() const { return copy_; }
    const QString& value() const { return value_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString value_;
    QToolButton* copy_;
};

}  // namespace quirewell
