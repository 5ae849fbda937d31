#pragma once
// Pointer: the triangle of a coach card, pointing up from the middle of the
// rectangle's top edge, or down to the middle of its bottom edge.

#include <QPainterPath>
#include <QRectF>

namespace quirewell {

struct Pointer {
    bool up = true;

    QPainterPath path(const QRectF& rect) const {
        QPainterPath path;
        if (up) {
            path.moveTo(rect.center().x(), rect.top());
            path.lineTo(rect.bottomRight());
            path.lineTo(rect.bottomLeft());
        } else {
            path.moveTo(rect.topLeft());
            path.lineTo(rect.topRight());
            path.lineTo(rect.center().x(), rect.bottom());
        }
        path.closeSubpath();
        return path;
    }
};

}  // namespace quirewell
