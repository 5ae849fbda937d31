#include "Quirewell/shared/AppIcon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace quirewell::AppIcon {

// The one drawing of the icon; the installed icon theme's files are made from it too.
QPixmap pixmap(int size) {
    static QSvgRenderer renderer(QStringLiteral(":/icons/AppIcon.svg"));
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap picture(QSize(size, size) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return picture;
}

QIcon icon() {
    QIcon result;
    for (int size : {16, 32, 64, 128, 256}) result.addPixmap(pixmap(size));
    return result;
}

}  // namespace quirewell::AppIcon
