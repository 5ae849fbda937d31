#pragma once
// PageThumb: the first page of an export in a 92 × 119-point white frame, or
// the format's placeholder symbol while no current picture exists.

#include <QImage>
#include <QString>
#include <QWidget>

namespace quirewell {

class PageThumb : public QWidget {
    Q_OBJECT
public:
    explicit PageThumb(QWidget* parent = nullptr);
    void show(const QImage& picture, const QString& placeholderSymbol);
    bool hasPicture() const { return !picture_.isNull(); }
    QSize sizeHint() const override { return {96, 123}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    QString symbol_;
};

}  // namespace quirewell
