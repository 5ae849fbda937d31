#pragma once
// MenuCheck (--check-menus REPORT): tests the main menu bar against the table
// of commands and shortcuts, lists the Find submenu, tests that the Find
// shortcuts are not doubled, looks for the Help items, writes the report and
// ends the process. The normal app never enters this code.

#include <QString>
#include <QStringList>

class QMenuBar;

namespace quirewell::MenuCheck {

struct Result {
    QStringList lines;  // the ok lines, then the failures with "FAIL "
    bool failed = false;
};

// The check over one menu bar; `appName` makes the Quit item's title.
Result examine(const QMenuBar* menu, const QString& appName);

// Waits 2.5 s for the window and its menus, examines the main menu and
// finishes with the report at `path`. Returns at once.
void run(const QString& path);

}  // namespace quirewell::MenuCheck
