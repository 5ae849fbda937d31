/*
 * Gives sheets a common frame: one setup call prepares the dialog and returns its body layout, a
 * second helper builds a page, and a third swaps that page into the body. Setup also attaches the
 * window's commands to the sheet, which is where they are later looked up by name.
 */
#include "Quirewell/sheets/SheetPages.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quirewell::SheetPages {

namespace {

// A window-modal sheet shadows its window, so the window's shortcuts do not
// reach it; these commands are added to the sheet as well.
constexpr const char* sheetCommands[] = {"quit", "settings"};

// Needs the sheet's parent to be set already; without one the list is empty.
QList<QAction*> windowCommands(QDialog& sheet) {
    QList<QAction*> found;
    QWidget* window = sheet.parentWidget() ? sheet.parentWidget()->window() : nullptr;
    if (!window) return found;
    for (QAction* action : window->actions())
        for (const char* name : sheetCommands)
            if (action->objectName() == name) found << action;
    return found;
}

}  // namespace

QVBoxLayout* setUp(QDialog& sheet, const QString& name, const QString& title, int width) {
    sheet.setObjectName(name);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.setWindowTitle(title);
    sheet.setFixedWidth(width);
    sheet.addActions(windowCommands(sheet));
    auto* body = new QVBoxLayout(&sheet);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // Keeps the dialog at its layout's size hint, so its height follows each new page.
    body->setSizeConstraint(QLayout::SetFixedSize);
    return body;
}

// The new page has no parent until replace() adds it to the body.
QVBoxLayout* column(QWidget*& page, const QString& name, int spacing) {
    page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(spacing);
    return layout;
}

// `shown` may be null, as for the first page, and refers to the new page afterwards.
void replace(QVBoxLayout& body, QWidget*& shown, QWidget* next, int width) {
    if (shown) {
        body.removeWidget(shown);
        shown->hide();
        shown->setParent(nullptr);
        // Deferred, because the swap may be started by a button on the old page whose click is
        // still being handled.
        shown->deleteLater();
    }
    shown = next;
    shown->setFixedWidth(width);
    body.addWidget(shown);
}

QHBoxLayout* row() {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

bool runCommand(QDialog& sheet, const QString& name) {
    for (QAction* action : sheet.actions())
        if (action->objectName() == name) {
            action->trigger();
            return true;
        }
    return false;
}

}  // namespace quirewell::SheetPages
