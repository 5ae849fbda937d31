/*
 * Shortens only what is painted: text() stays whole, and a wider label shows it in full again.
 * Text that fits is left to Label's own painting.
 */
#include "Quirewell/shared/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace quirewell {

void ElidedLabel::paintEvent(QPaintEvent* event) {
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    if (shown == text()) return Label::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

}  // namespace quirewell
