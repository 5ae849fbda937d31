// The tutorial check's means of walking the tour: its waits, which give a
// condition one last run after the deadline, and its key presses, which reach
// the window's shortcuts as typed keys do and report a missing window.

#include <QAction>
#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "Quirewell/checks/TutorialCheck.h"
#include "Quirewell/tests/support/QtTestSupport.h"

namespace quirewell {
namespace {

TEST(TutorialCheck, AWaitPassesAsSoonAsItsConditionHoldsAndRunsItOnceAfterTheDeadline) {
    int runs = 0;
    EXPECT_TRUE(TutorialCheck::wait(5, [&] { return ++runs == 1; }));
    EXPECT_EQ(runs, 1) << "no sleep once the condition holds";

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(TutorialCheck::wait(0.3, [&] { return clock.elapsed() >= 300; }))
        << "a condition that holds only after the deadline still passes";

    runs = 0;
    EXPECT_FALSE(TutorialCheck::wait(0.2, [&] { return ++runs < 0; }));
    EXPECT_GE(runs, 2) << "the condition ran in the budget and once after it";
}

TEST(TutorialCheck, KeysReachTheWindowsShortcutsAndAMissingWindowIsReported) {
    EXPECT_FALSE(TutorialCheck::key(TutorialCheck::Key::escape)) << "no main window: nothing to type in";

    QWidget window;
    window.resize(200, 100);
    const struct {
        TutorialCheck::Key key;
        QKeySequence shortcut;
    } cases[] = {
        {TutorialCheck::Key::escape, Qt::Key_Escape},
        {TutorialCheck::Key::returnKey, Qt::Key_Return},
        {TutorialCheck::Key::commandE, Qt::CTRL | Qt::Key_E},
    };
    std::vector<int> fired(std::size(cases), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto* action = new QAction(&window);
        action->setShortcut(cases[i].shortcut);
        QObject::connect(action, &QAction::triggered, [&fired, i] { ++fired[i]; });
        window.addAction(action);
    }
    window.show();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].shortcut.toString().toStdString());
        EXPECT_TRUE(TutorialCheck::key(cases[i].key, &window));
        std::vector<int> expected(std::size(cases), 0);
        for (size_t j = 0; j <= i; ++j) expected[j] = 1;
        EXPECT_EQ(fired, expected) << "the one shortcut fired, once";
    }
}

}  // namespace
}  // namespace quirewell
