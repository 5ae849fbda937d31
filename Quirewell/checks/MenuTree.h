#pragma once
// MenuTree: the main menu bar as the checks walk it. Items are searched from
// the last top-level menu (Help) depth-first from the end, so of two items with
// the same title the one met first in that order wins.

#include <QString>
#include <vector>

class QAction;
class QMenuBar;

namespace quirewell::MenuTree {

// The menu bar of the app's main window; none without one.
QMenuBar* mainMenu();

// An item's title without its mnemonic marks.
QString title(const QAction* item);

// The first item whose title equals `pattern`, or, for a pattern ending in
// "*", begins with it without the "*".
QAction* find(const QString& pattern, const QMenuBar* menu);

// Every item at every depth.
std::vector<QAction*> all(const QMenuBar* menu);

// The item's shortcut as the check compares it: the key in lower case and the
// modifier flags (Command 0x100000, Shift 0x20000, Control 0x40000, Option
// 0x80000), where Ctrl stands for Command.
struct Keys {
    QString key;
    unsigned modifiers = 0;
};
Keys keys(const QAction* item);

// Chooses the item as a click would: the menu that holds it is told it is
// about to show, the app refreshes the enabled states, then the item is
// triggered (a disabled item does nothing). False when there is no such item.
bool choose(const QString& title, const QMenuBar* menu);

}  // namespace quirewell::MenuTree
