/*
 * Finds, lists and triggers the actions of a menu bar for the checks. find() and all() walk the
 * same tree with a work list but take from opposite ends, so their orders differ; choose() builds
 * on find(), and a null menu bar gives no item.
 */
#include "Quirewell/checks/MenuTree.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "Quirewell/checks/Snapshots.h"

namespace quirewell::MenuTree {

QMenuBar* mainMenu() {
    auto* window = qobject_cast<QMainWindow*>(Snapshots::mainWindow());
    if (!window) return nullptr;
    // Looks for an existing bar, since QMainWindow::menuBar() would create an empty one where
    // there is none.
    return window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

QString title(const QAction* item) {
    QString text = item->text();
    // A doubled "&" is a literal one, so it is set aside under a private-use character while the
    // single marks are removed: "Save && &Quit" becomes "Save & Quit".
    text.replace("&&", QChar(0xE000));
    text.remove('&');
    text.replace(QChar(0xE000), "&");
    return text;
}

namespace {

bool matches(const QString& pattern, const QString& title) {
    if (title == pattern) return true;
    return pattern.endsWith('*') && title.startsWith(pattern.chopped(1));
}

}  // namespace

QAction* find(const QString& pattern, const QMenuBar* menu) {
    if (!menu) return nullptr;
    QList<QAction*> work = menu->actions();
    while (!work.isEmpty()) {
        // Taking from the end, where submenus are appended, goes down into the last menu before
        // its earlier neighbours.
        QAction* item = work.takeLast();
        if (matches(pattern, title(item))) return item;
        if (QMenu* submenu = item->menu()) work.append(submenu->actions());
    }
    return nullptr;
}

std::vector<QAction*> all(const QMenuBar* menu) {
    std::vector<QAction*> items;
    if (!menu) return items;
    QList<QAction*> work = menu->actions();
    while (!work.isEmpty()) {
        // Taking from the front goes level by level. Separators and the items that open submenus
        // are included.
        QAction* item = work.takeFirst();
        items.push_back(item);
        if (QMenu* submenu = item->menu()) work.append(submenu->actions());
    }
    return items;
}

Keys keys(const QAction* item) {
    Keys keys;
    const QKeySequence sequence = item->shortcut();
    if (sequence.isEmpty()) return keys;
    // Only the first combination of a multi-step shortcut is compared.
    const QKeyCombination combination = sequence[0];
    keys.key = QKeySequence(QKeyCombination(combination.key())).toString(QKeySequence::PortableText).toLower();
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers & Qt::ShiftModifier) keys.modifiers |= 0x20000;
    if (modifiers & Qt::MetaModifier) keys.modifiers |= 0x40000;
    if (modifiers & Qt::AltModifier) keys.modifiers |= 0x80000;
    if (modifiers & Qt::ControlModifier) keys.modifiers |= 0x100000;
    return keys;
}

bool choose(const QString& wanted, const QMenuBar* menu) {
    QAction* item = find(wanted, menu);
    if (!item) return false;
    const QList<QObject*> holders = item->associatedObjects();
    for (QObject* holder : holders)
        if (auto* owner = qobject_cast<QMenu*>(holder)) emit owner->aboutToShow();
    item->trigger();
    return true;
}

}  // namespace quirewell::MenuTree
