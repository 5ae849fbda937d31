/*
 * Shows or hides itself by whether the model lists unreadable contacts, first when built and then
 * on each change signal. A language change runs the same refresh, because the text is translated
 * there.
 */
#include "Quirewell/window/ContactsBanner.h"

#include <QEvent>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/shared/Label.h"

namespace quirewell {

ContactsBanner::ContactsBanner(AppModel& model, QWidget* parent) : Banner("unreadableContactsText", parent), model_(model) {
    setObjectName("contactsBanner");
    connect(&model_, &AppModel::unreadableContactsChanged, this, &ContactsBanner::refresh);
    // The signal reports only later changes, so the present state is read once here.
    refresh();
}

void ContactsBanner::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) refresh();
    Banner::changeEvent(event);
}

void ContactsBanner::refresh() {
    text()->setText(tr("Quirewell couldn't read your contacts, so some people show as phone numbers or e-mail "
                       "addresses instead of names."));
    setVisible(!model_.unreadableContacts().empty());
}

}  // namespace quirewell
