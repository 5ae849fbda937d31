#include "Quirewell/shared/AppIcon.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quirewell::AppIcon {

QPixmap pixmap(int size) {
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap picture(QSize(size, size) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, QColor(0x4f, 0x9d, 0xff));
    fill.setColorAt(1, QColor(0x1b, 0x5f, 0xd6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(tile, size * 0.2, size * 0.2);

    // A speech bubble over lines of a page.
    QPainterPath bubble;
    const QRectF body(size * 0.22, size * 0.24, size * 0.56, size * 0.40);
    bubble.addRoundedRect(body, size * 0.16, size * 0.16);
    QPainterPath tail;
    tail.moveTo(size * 0.34, size * 0.60);
    tail.lineTo(size * 0.28, size * 0.74);
    tail.lineTo(size * 0.46, size * 0.62);
    bubble = bubble.united(tail);
    painter.setBrush(Qt::white);
    painter.drawPath(bubble);
    painter.setPen(QPen(QColor(0x1b, 0x5f, 0xd6), qMax(1.0, size * 0.035), Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < 3; ++line) {
        const qreal y = size * (0.34 + 0.08 * line);
        painter.drawLine(QPointF(size * 0.32, y), QPointF(size * (line == 2 ? 0.52 : 0.68), y));
    }
    return picture;
}

QIcon icon() {
    QIcon result;
    for (int size : {16, 32, 64, 128, 256}) result.addPixmap(pixmap(size));
    return result;
}

}  // namespace quirewell::AppIcon
