/*
 * Shows a popup frame centred on an anchor widget and reports when it goes away. showAt() sizes,
 * places and then shows it; hideEvent() emits closed().
 */
#include "Quirewell/shared/Popover.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace quirewell {

Popover::Popover(QWidget* parent) : QFrame(parent, Qt::Popup) {
    setFrameShape(QFrame::StyledPanel);
    // Closing only hides the frame, so an owner can show it again; one-off users turn the
    // attribute on.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void Popover::showAt(QWidget* anchor, Edge edge) {
    // The position below is computed from width() and height(), so the size must be settled first.
    adjustSize();
    const QPoint topLeft = anchor->mapToGlobal(QPoint(0, 0));
    QPoint at(topLeft.x() + (anchor->width() - width()) / 2,
              edge == Edge::below ? topLeft.y() + anchor->height() + 4 : topLeft.y() - height() - 4);
    if (QScreen* screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // An anchor at x 100, 80 wide, puts a 340 wide popover at -30, which moves to the screen's
        // left edge at 0. qMax keeps the upper bound from falling below the lower when the popover
        // is larger than the screen.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - width())));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - height())));
    }
    move(at);
    show();
}

void Popover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Return presses the default button, as in a dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        for (QPushButton* button : findChildren<QPushButton*>())
            if (button->isDefault() && button->isEnabled()) {
                button->click();
                return;
            }
    }
    QFrame::keyPressEvent(event);
}

void Popover::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    emit closed();
}

}  // namespace quirewell
