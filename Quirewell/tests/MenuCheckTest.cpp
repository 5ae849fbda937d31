// The menu check over the app's own menus and over broken menu bars, and the
// report file's form and exit status.

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include "Quirewell/app/AppMenus.h"
#include "Quirewell/checks/CheckReport.h"
#include "Quirewell/checks/MenuCheck.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/WindowTestSupport.h"
#include "Quirewell/tour/Tour.h"
#include "Quirewell/window/MainWindow.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

// Runs the menu check on the app's real menu bar, then on a small bar that passes until a case
// breaks one thing in it. The check takes a bar and the app's name and returns report lines with a
// failed flag. The last test takes such lines and a flag on to the report, which turns them into
// text, writes the file and ends the process with a matching status.
TEST(MenuCheck, TheAppsMenusPass) {
    Tour tour;
    auto model = test::mainModel(test::missingLibrary());
    MainWindow window(*model, tour);
    // Never used by name, but it fills the window's menu bar, so it has to exist before the check
    // reads that bar.
    AppMenus menus(window, *model, tour, {});
    const MenuCheck::Result result = MenuCheck::examine(window.menuBar(), "Quirewell");
    EXPECT_FALSE(result.failed) << result.lines.join("\n").toStdString();
    EXPECT_TRUE(result.lines.contains("ok Undo ⌘z"));
    EXPECT_TRUE(result.lines.contains("ok Find Previous ⇧⌘g"));
    // Option is not written as a symbol.
    EXPECT_TRUE(result.lines.contains("ok Search All Messages ⌘f"));
    // The whole line is compared, so the order of the submenu counts as well as its contents.
    EXPECT_TRUE(result.lines.contains("Edit › Find: Find…, Find Next, Find Previous, —, Search All Messages"));
    EXPECT_EQ(result.lines.last(), "ok Check for Updates…");
}

// A bar holding every expected item, which each case then breaks.
struct Bar {
    QMenuBar bar;
    // Owned by the bar; kept so that cases can add items to it.
    QMenu* edit;
    Bar() {
        edit = bar.addMenu("Edit");
        // Qt::CTRL is the Command key on macOS. The title Undo Typing, where the app's own bar has
        // plain Undo, shows that the check accepts a title that goes on after the expected word.
        const std::vector<std::pair<QString, QKeySequence>> items{
            {"Undo Typing", Qt::CTRL | Qt::Key_Z}, {"Redo", Qt::CTRL | Qt::SHIFT | Qt::Key_Z},
            {"Cut", Qt::CTRL | Qt::Key_X}, {"Copy", Qt::CTRL | Qt::Key_C}, {"Paste", Qt::CTRL | Qt::Key_V},
            {"Select All", Qt::CTRL | Qt::Key_A}, {"Close", Qt::CTRL | Qt::Key_W},
            {"Settings…", Qt::CTRL | Qt::Key_Comma}, {"Quit Quirewell", Qt::CTRL | Qt::Key_Q},
            {"Export…", Qt::CTRL | Qt::Key_E}, {"Verify an Export…", Qt::CTRL | Qt::SHIFT | Qt::Key_V},
            {"Reload Messages", Qt::CTRL | Qt::Key_R}, {"Find…", Qt::CTRL | Qt::Key_F},
            {"Find Next", Qt::CTRL | Qt::Key_G}, {"Find Previous", Qt::CTRL | Qt::SHIFT | Qt::Key_G},
            {"Search All Messages", Qt::CTRL | Qt::ALT | Qt::Key_F}, {"Check for Updates…", {}}};
        for (const auto& [title, keys] : items) edit->addAction(title)->setShortcut(keys);
        QMenu* help = bar.addMenu("Help");
        for (const char* title : {"Quirewell Help", "Quirewell Tour", "Contact Support…", "Privacy"})
            help->addAction(title);
    }
    // Matches the exact title and gives nullptr when there is none. Cases use the result
    // unchecked: with a mistyped title, a deletion would do nothing and leave the bar intact.
    QAction* item(const QString& title) {
        for (QMenu* menu : bar.findChildren<QMenu*>())
            for (QAction* action : menu->actions())
                if (action->text() == title) return action;
        return nullptr;
    }
};

TEST(MenuCheck, BrokenMenusGiveTheirFailureLines) {
    struct Case {
        const char* name;
        std::function<void(Bar&)> breakIt;
        QString failure;  // empty: passes
    };
    // Shortcut counts go by exact modifiers. With Other added on ⌘F the count is 2, Find… and
    // Other, and not 3, because Search All Messages also holds Option. For the same reason Other
    // on ⌥⌘G leaves Find Next as the one item with ⌘G.
    const std::vector<Case> cases{
        {"intact", [](Bar&) {}, ""},
        {"redo without shift", [](Bar& b) { b.item("Redo")->setShortcut(Qt::CTRL | Qt::Key_Z); },
         "FAIL \"Redo*\" has 1048576+\"z\", wanted ⌘z"},
        {"doubled find", [](Bar& b) { b.edit->addAction("Other")->setShortcut(Qt::CTRL | Qt::Key_F); },
         "FAIL 2 menu items with ⌘F"},
        {"option find does not count", [](Bar& b) { b.edit->addAction("Other")->setShortcut(Qt::CTRL | Qt::ALT | Qt::Key_G); }, ""},
        {"no find next", [](Bar& b) { b.item("Find Next")->setShortcut({}); }, "FAIL 0 menu items with ⌘G"},
        {"no privacy", [](Bar& b) { delete b.item("Privacy"); }, "FAIL missing \"Privacy\" (Help)"},
        {"no tour", [](Bar& b) { delete b.item("Quirewell Tour"); }, "FAIL missing \"Quirewell Tour\" in Help"},
        {"no updates", [](Bar& b) { delete b.item("Check for Updates…"); }, "FAIL missing \"Check for Updates…\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bar bar;
        c.breakIt(bar);
        const MenuCheck::Result result = MenuCheck::examine(&bar.bar, "Quirewell");
        EXPECT_EQ(result.failed, !c.failure.isEmpty()) << result.lines.join("\n").toStdString();
        if (!c.failure.isEmpty()) {
            EXPECT_TRUE(result.lines.contains(c.failure)) << result.lines.join("\n").toStdString();
        }
        // No case touches Undo, so its line must appear even after a failure: the check goes on to
        // the end instead of stopping at the first fault.
        EXPECT_TRUE(result.lines.contains("ok Undo Typing ⌘z"));
    }
    // Without a bar there is one failure line and nothing else.
    EXPECT_EQ(MenuCheck::examine(nullptr, "Quirewell").lines, QStringList{"FAIL no main menu"});
}

TEST(CheckReport, TextAndExitStatus) {
    // No lines still give an empty first line before the verdict.
    EXPECT_EQ(CheckReport::text({}, false), "\nok\n");
    EXPECT_EQ(CheckReport::text({"ok a", "FAIL b"}, true), "ok a\nFAIL b\nFAILED\n");

    test::TempDir folder("quirewell-check-report");
    const QString path = QString::fromStdString((folder.path() / "report.txt").string());
    // The call ends its process, so it runs in a child process; the file that the child wrote is
    // then read here.
    EXPECT_EXIT(CheckReport::finish(path, {"ok a"}, false), ::testing::ExitedWithCode(0), "");
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "ok a\nok\n");
    EXPECT_EXIT(CheckReport::finish(path, {"FAIL a"}, true), ::testing::ExitedWithCode(1), "");
    // A report that cannot be written fails, whatever the verdict.
    EXPECT_EXIT(CheckReport::finish(path + "/inside-a-file", {"ok a"}, false), ::testing::ExitedWithCode(1),
                "cannot write the report");
}

}  // namespace
}  // namespace quirewell
