/*
 * Sends the navigation keys out as signals and leaves the rest to QLineEdit, so the focus can stay
 * in the field while the highlight moves elsewhere.
 */
#include "Quirewell/settings/ZoneSearchField.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace quirewell {

ZoneSearchField::ZoneSearchField(QWidget* parent) : QLineEdit(parent) {
    setObjectName("zoneSearchField");
    setClearButtonEnabled(true);
    retranslate();
}

void ZoneSearchField::retranslate() {
    setPlaceholderText(tr("City, country or time zone"));
    // The placeholder goes once something is typed; the accessible name still tells screen readers
    // what the field is for.
    setAccessibleName(placeholderText());
}

void ZoneSearchField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        // Returning without the base call leaves the event accepted, so the key does not go on to
        // a parent widget.
        case Qt::Key_Down: emit moved(1); return;
        case Qt::Key_Up: emit moved(-1); return;
        case Qt::Key_PageDown: emit moved(pageStep); return;
        case Qt::Key_PageUp: emit moved(-pageStep); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: emit submitted(); return;
        case Qt::Key_Escape: emit cancelled(); return;
        default: QLineEdit::keyPressEvent(event);
    }
}

void ZoneSearchField::showEvent(QShowEvent* event) {
    QLineEdit::showEvent(event);
    // Once the popup is up, so typing goes straight into the field.
    QTimer::singleShot(0, this, [field = QPointer<ZoneSearchField>(this)] {
        if (field && field->window() && !field->hasFocus()) field->setFocus(Qt::PopupFocusReason);
    });
}

}  // namespace quirewell
