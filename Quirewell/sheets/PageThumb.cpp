/*
 * Draws a small sheet of paper with either a picture or a symbol on it. Setting new content stores
 * both and schedules a repaint, and painting picks the picture whenever it isn't null.
 */
#include "Quirewell/sheets/PageThumb.h"

#include <QPainter>
#include <QPainterPath>

#include "Quirewell/shared/Icons.h"

namespace quirewell {

PageThumb::PageThumb(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    setAccessibleName(tr("The first page of the export"));
}

// Changes the content, not the visibility; this name hides QWidget::show() for calls made through
// this class.
void PageThumb::show(const QImage& picture, const QString& placeholderSymbol) {
    picture_ = picture;
    symbol_ = placeholderSymbol;
    update();
}

void PageThumb::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame(2, 1, 92, 119);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 31));
    painter.drawRoundedRect(frame.translated(0, 1), 4, 4);
    QPainterPath shape;
    shape.addRoundedRect(frame, 4, 4);
    painter.fillPath(shape, Qt::white);
    if (!picture_.isNull()) {
        // Fits the whole picture without distortion: 595 × 842 becomes about 84 × 119, leaving
        // about 4 of white on each side.
        QSizeF fitted = QSizeF(picture_.size()).scaled(frame.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(frame.center());
        painter.save();
        // The clip rounds the picture's corners; restoring lifts it before the outline is drawn.
        painter.setClipPath(shape);
        painter.drawImage(target, picture_);
        painter.restore();
    } else {
        const QIcon icon = Icons::symbol(symbol_);
        const QRect place(int(frame.center().x()) - 16, int(frame.center().y()) - 16, 32, 32);
        painter.setOpacity(0.45);
        icon.paint(&painter, place);
        painter.setOpacity(1);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(128, 128, 128, 90), 0.5));
    painter.drawPath(shape);
}

}  // namespace quirewell
