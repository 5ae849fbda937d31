/*
 * Answers the model's requests to the user interface with Qt widgets, finding the window at the
 * moment of each call instead of holding one.
 */
#include "Quirewell/app/WindowServicesForApp.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

#include "Quirewell/shared/Workspace.h"

namespace quirewell {

void AppWindowServices::beep() { Workspace::beep(); }

bool AppWindowServices::focusSidebarSearch() {
    QWidget* window = QApplication::activeWindow();
    // With no window of the app active, a visible top-level widget named "main" stands in for it.
    if (!window) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "main" && top->isVisible()) window = top;
    }
    if (!window) return false;
    auto* field = window->findChild<QLineEdit*>("sidebarSearch");
    // A hidden field cannot usefully take the focus, so the caller is told that nothing happened.
    if (!field || !field->isVisible()) return false;
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
    return true;
}

std::optional<std::filesystem::path> AppWindowServices::choosePdfToVerify() {
    const QString file = QFileDialog::getOpenFileName(
        QApplication::activeWindow(),
        QApplication::translate("Verification",
                                "Choose a PDF exported by Quirewell to check it against the messages on this computer."),
        {}, QApplication::translate("Verification", "PDF documents (*.pdf *.PDF)"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty()) return std::nullopt;
    return std::filesystem::path(file.toStdString());
}

}  // namespace quirewell
