#pragma once
// SheetPages: what the export and verify sheets share: a window-modal dialog
// of fixed width that shows one page at a time, the pages' margins, and the
// application's own commands (Quit, Settings) that stay reachable while the
// sheet holds its window.

#include <QString>

class QDialog;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace quirewell::SheetPages {

// Makes the dialog a sheet; returns the body that holds its page.
QVBoxLayout* setUp(QDialog& sheet, const QString& name, const QString& title, int width);
// A new page of the sheet under the name; returns its column.
QVBoxLayout* column(QWidget*& page, const QString& name, int spacing = 14);
// Shows `next` in place of `shown`, which leaves the sheet at once so
// nothing finds its parts, and is deleted later.
void replace(QVBoxLayout& body, QWidget*& shown, QWidget* next, int width);
// A row without margins.
QHBoxLayout* row();
// Runs the application's command of that name (AppMenus) from the sheet;
// false when the window has none.
bool runCommand(QDialog& sheet, const QString& name);

}  // namespace quirewell::SheetPages
