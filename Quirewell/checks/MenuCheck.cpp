/*
 * Compares the live menu bar with a fixed table of titles and shortcuts and turns every comparison
 * into a report line. run() waits on a timer, then passes the main menu to examine(), which builds
 * a Check for that one pass. Check looks items up through MenuTree and gathers passes and
 * failures, and CheckReport writes them and ends the process. The modifier bits here must equal
 * those MenuTree::keys() sets, or no shortcut will match.
 */
#include "Quirewell/checks/MenuCheck.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "Quirewell/checks/CheckReport.h"
#include "Quirewell/checks/MenuTree.h"
#include "Quirewell/checks/StateText.h"

namespace quirewell::MenuCheck {

namespace {

constexpr unsigned command = 0x100000;
constexpr unsigned shift = 0x20000;
constexpr unsigned option = 0x80000;
// The four modifier bits together: 0x20000 + 0x40000 + 0x80000 + 0x100000. Control is among them
// though no row uses it, so a shortcut with an extra Control fails.
constexpr unsigned deviceIndependent = 0x1E0000;

struct Expected {
    QString pattern;
    QString key;
    unsigned mask;
};

// A trailing "*" lets a title go on, as when "Undo*" meets "Undo Typing". Keys are in lower case
// because MenuTree::keys() lowers them; Shift is told by the mask alone, so Redo is "z" with
// 0x120000.
std::vector<Expected> table(const QString& appName) {
    return {
        {"Undo*", "z", command},
        {"Redo*", "z", shift | command},
        {"Cut", "x", command},
        {"Copy", "c", command},
        {"Paste", "v", command},
        {"Select All", "a", command},
        {"Close", "w", command},
        {"Settings…", ",", command},
        {"Quit " + appName, "q", command},
        {"Export*", "e", command},
        {"Verify an Export…", "v", shift | command},
        {"Reload Messages", "r", command},
        {"Find…", "f", command},
        {"Find Next", "g", command},
        {"Find Previous", "g", shift | command},
        {"Search All Messages", "f", option | command},
    };
}

using StateText::quoted;

// Passes and failures are kept in separate lists so that the report can put all failures last; a
// single failure fails the whole check.
class Check {
public:
    Check(const QMenuBar* menu, QString appName) : menu_(menu), appName_(std::move(appName)) {}

    Result run() {
        for (const Expected& row : table(appName_)) expect(row);
        listFind();
        for (const QString key : {"f", "g"}) notDoubled(key);
        for (const QString title : {"Quirewell Help", "Contact Support…", "Privacy"}) {
            if (MenuTree::find(title, menu_)) ok_ << "ok Help › " + title;
            else failures_ << "missing " + quoted(title) + " (Help)";
        }
        if (MenuTree::find("Quirewell Tour", menu_)) ok_ << "ok Help › Quirewell Tour";
        else failures_ << "missing " + quoted("Quirewell Tour") + " in Help";
        if (MenuTree::find("Check for Updates…", menu_)) ok_ << "ok Check for Updates…";
        else failures_ << "missing " + quoted("Check for Updates…");

        Result result;
        result.lines = ok_;
        for (const QString& failure : failures_) result.lines << "FAIL " + failure;
        result.failed = !failures_.isEmpty();
        return result;
    }

private:
    void expect(const Expected& row) {
        const QAction* item = MenuTree::find(row.pattern, menu_);
        if (!item) {
            failures_ << "missing " + quoted(row.pattern);
            return;
        }
        const MenuTree::Keys keys = MenuTree::keys(item);
        if (keys.key == row.key && (keys.modifiers & deviceIndependent) == row.mask) {
            ok_ << "ok " + MenuTree::title(item) + " " + ((row.mask & shift) ? "⇧" : "") + "⌘" + row.key;
            return;
        }
        // The modifiers found are printed as a decimal number: Shift with Command reads 1179648.
        failures_ << quoted(row.pattern) + " has " + QString::number(keys.modifiers) + "+" + quoted(keys.key) +
                         ", wanted ⌘" + row.key;
    }

    // Adds a line for the reader and never a failure; a missing "Find…" has already been recorded
    // by the table.
    void listFind() {
        const QAction* find = MenuTree::find("Find…", menu_);
        if (!find) return;
        for (QObject* holder : find->associatedObjects()) {
            // An action can also be attached to widgets that are not menus, so those are passed
            // over and the first menu holding it is listed.
            auto* owner = qobject_cast<QMenu*>(holder);
            if (!owner) continue;
            QStringList titles;
            for (const QAction* item : owner->actions())
                titles << (item->isSeparator() ? QString("—") : MenuTree::title(item));
            ok_ << "Edit › Find: " + titles.join(", ");
            return;
        }
    }

    void notDoubled(const QString& key) {
        int count = 0;
        for (const QAction* item : MenuTree::all(menu_)) {
            const MenuTree::Keys keys = MenuTree::keys(item);
            // The modifiers must be exactly Command, so Find Previous (⇧⌘G) and Search All
            // Messages (⌥⌘F) do not count as doubles.
            if (keys.key == key && (keys.modifiers & deviceIndependent) == command) ++count;
        }
        // None is as much a failure as two.
        if (count != 1) failures_ << QString::number(count) + " menu items with ⌘" + key.toUpper();
    }

    const QMenuBar* menu_;
    QString appName_;
    QStringList ok_;
    QStringList failures_;
};

}  // namespace

Result examine(const QMenuBar* menu, const QString& appName) {
    if (!menu) return {{"FAIL no main menu"}, true};
    return Check(menu, appName).run();
}

void run(const QString& path) {
    // The path is captured by value because run() has returned long before the timer fires.
    QTimer::singleShot(2500, qApp, [path] {
        QString appName = QCoreApplication::applicationName();
        if (appName.isEmpty()) appName = "Quirewell";
        const Result result = examine(MenuTree::mainMenu(), appName);
        CheckReport::finish(path, result.lines, result.failed);
    });
}

}  // namespace quirewell::MenuCheck
