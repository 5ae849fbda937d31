// The menu bar: its layout and keys, enabled states and titles per state,
// the beeps of commands that cannot act, the Dates group and Help's pages.

#include <QAction>
#include <QMenuBar>

#include <gtest/gtest.h>

#include "Quirewell/app/AppMenus.h"
#include "Quirewell/shared/Translations.h"
#include "Quirewell/shared/Site.h"
#include "Quirewell/app/WindowServicesForApp.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/WindowTestSupport.h"
#include "Quirewell/tour/Tour.h"
#include "Quirewell/window/MainWindow.h"

namespace quirewell {
namespace {

using test::waitUntil;

// A whole app window without the app around it. Members are built in the order they are declared,
// and the order matters: window takes the model and the tour, and menus takes all three by
// reference. Destruction runs in reverse, so the menus go first and the tour last.
struct Shell {
    explicit Shell(const std::filesystem::path& folder, AppModel::Services services = {})
        : model(test::mainModel(folder, std::move(services))), window(*model, tour), menus(window, *model, tour, {}) {
        WindowServices::install(std::make_shared<AppWindowServices>());
    }
    // Looks an action up by its internal name. A missing one is reported with that name, which a
    // failure further on would not show.
    QAction* item(const char* name) const {
        QAction* action = menus.action(name);
        EXPECT_TRUE(action) << name;
        return action;
    }
    Tour tour;
    std::shared_ptr<AppModel> model;
    MainWindow window;
    AppMenus menus;
};

// Separators become "-", so comparing a whole list checks the grouping and the order as well as
// the titles.
QStringList titles(const QList<QAction*>& actions) {
    QStringList result;
    for (QAction* action : actions) result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

TEST(AppMenus, LayoutTitlesAndKeys) {
    Shell shell(test::sampleLibrary());
    QMenuBar* bar = shell.window.menuBar();
    EXPECT_EQ(titles(bar->actions()), (QStringList{"Quirewell", "File", "Edit", "Dates", "Help"}));
    const QList<QAction*> menus = bar->actions();
    EXPECT_EQ(titles(menus[0]->menu()->actions()),
              (QStringList{"About Quirewell", "Check for Updates…", "-", "Settings…", "-", "Quit Quirewell"}));
    EXPECT_EQ(titles(menus[1]->menu()->actions()),
              (QStringList{"Export…", "Verify an Export…", "-", "Reload Messages", "-", "Close"}));
    EXPECT_EQ(titles(menus[2]->menu()->actions()),
              (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All", "-", "Find"}));
    // Find is the last entry of Edit and opens a submenu, which is why its action is asked for its
    // own menu.
    EXPECT_EQ(titles(menus[2]->menu()->actions().last()->menu()->actions()),
              (QStringList{"Find…", "Find Next", "Find Previous", "-", "Search All Messages"}));
    EXPECT_EQ(titles(menus[3]->menu()->actions()),
              (QStringList{"All Time", "Last 30 Days", "Last 3 Months", "This Year", "Last Year"}));
    EXPECT_EQ(titles(menus[4]->menu()->actions()),
              (QStringList{"Quirewell Help", "Quirewell Tour", "Contact Support…", "-", "Privacy"}));

    // An empty key means that the item must have no shortcut.
    const std::vector<std::pair<const char*, const char*>> keys{
        {"settings", "Ctrl+,"},       {"quit", "Ctrl+Q"},       {"export", "Ctrl+E"},
        {"verify", "Ctrl+Shift+V"},   {"reload", "Ctrl+R"},     {"close", "Ctrl+W"},
        {"find", "Ctrl+F"},           {"findNext", "Ctrl+G"},   {"findPrevious", "Ctrl+Shift+G"},
        {"searchAll", "Ctrl+Alt+F"},  {"undo", "Ctrl+Z"},       {"redo", "Ctrl+Shift+Z"},
        {"copy", "Ctrl+C"},           {"selectAll", "Ctrl+A"},  {"checkForUpdates", ""},
    };
    // PortableText writes the keys the same way on each platform, so "Ctrl+E" can be compared
    // literally.
    for (const auto& [name, key] : keys)
        EXPECT_EQ(shell.item(name)->shortcut().toString(QKeySequence::PortableText), key) << name;
    // Every key belongs to one item only.
    QStringList seen;
    // Goes through the actions added to the window itself. Those without a key are skipped, as
    // their empty strings would count as duplicates of each other.
    for (QAction* action : shell.window.actions()) {
        const QString key = action->shortcut().toString();
        if (key.isEmpty()) continue;
        EXPECT_FALSE(seen.contains(key)) << key.toStdString();
        seen << key;
    }
}

// Reload is enabled only when the library could be read, and Verify once loading has ended,
// whatever its outcome. Export is enabled in each of the four cases, because it answers with a
// beep when it cannot act, as the next test shows.
TEST(AppMenus, EnabledStatesFollowTheState) {
    struct Case {
        const char* name;
        std::filesystem::path folder;
        AppModel::Services services;
        bool verify, reload;
    };
    // Both refusing stores are used with the same sample folder as the ready case, so the store
    // alone makes the difference.
    AppModel::Services refused;
    refused.store = std::make_shared<test::RefusingAccess>(test::RefusingAccess::How::noAccess);
    AppModel::Services failing;
    failing.store = std::make_shared<test::RefusingAccess>(test::RefusingAccess::How::unrecognized);
    const std::vector<Case> cases{
        {"ready", test::sampleLibrary(), {}, true, true},
        {"missing", test::missingLibrary(), {}, true, false},
        {"noAccess", test::sampleLibrary(), refused, true, false},
        {"failed", test::sampleLibrary(), failing, true, false},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure, which would otherwise not tell which of the four it
        // came from.
        SCOPED_TRACE(c.name);
        Shell shell(c.folder, c.services);
        EXPECT_EQ(shell.item("verify")->isEnabled(), c.verify);
        EXPECT_EQ(shell.item("reload")->isEnabled(), c.reload);
        EXPECT_TRUE(shell.item("export")->isEnabled());
    }
    // Built by hand because Shell does not pass on the third argument of mainModel(), which here
    // leaves the model still loading.
    Tour tour;
    auto loading = test::mainModel(test::sampleLibrary(), {}, false);
    MainWindow window(*loading, tour);
    AppMenus menus(window, *loading, tour, {});
    EXPECT_FALSE(menus.action("verify")->isEnabled()) << "disabled while loading";
    EXPECT_FALSE(menus.action("reload")->isEnabled());
}

// The beep count is a running total over the whole test, so each expected number also shows that
// the steps in between made no sound. A step added in the middle that beeps shifts all the later
// numbers.
TEST(AppMenus, ExportTitleCountsTheSelectionAndCommandsBeepWhenTheyCannotAct) {
    Shell shell(test::sampleLibrary());
    ASSERT_TRUE(waitUntil([&] { return shell.model->thread() != nullptr; }));
    const auto& all = shell.model->conversations();
    // An assertion rather than an expectation: the test has to stop here if there are fewer than
    // two, since all[0] and all[1] are read below.
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(shell.item("export")->text(), "Export…");
    // Two ids put the number into the title; with the selection emptied the plain title returns.
    shell.model->setSelection({all[0].id, all[1].id});
    EXPECT_EQ(shell.item("export")->text(), "Export 2 Conversations…");

    // Created after the shell, whose constructor installs its own window services.
    test::DesktopRecorder desktop;
    shell.item("findNext")->trigger();
    EXPECT_EQ(desktop.beeps, 1) << "Find Next with two selected beeps";
    shell.model->setSelection({});
    EXPECT_EQ(shell.item("export")->text(), "Export…");
    shell.item("export")->trigger();
    EXPECT_EQ(desktop.beeps, 2) << "Export with nothing selected beeps";
    EXPECT_FALSE(shell.model->showExport());

    shell.model->setSelection({all[0].id});
    // Selecting starts a load, so the test waits for a thread that has finished loading before it
    // exports and searches in it.
    ASSERT_TRUE(waitUntil([&] { return shell.model->thread() && !shell.model->threadLoading(); }));
    // The first trigger opens the sheet silently. The second finds it open and beeps, taking the
    // total from 2 to 3.
    shell.item("export")->trigger();
    EXPECT_TRUE(shell.model->showExport());
    shell.item("export")->trigger();
    EXPECT_EQ(desktop.beeps, 3) << "the sheet is already open";
    // Closed again, so that the find commands below run with no sheet open.
    shell.model->setShowExport(false);

    shell.item("find")->trigger();
    EXPECT_TRUE(shell.model->find().isShown()) << "one open thread: the find bar";
    // The find bar is open but nothing has been typed, so there is no match to go to. A total of 4
    // also shows that Find itself did not beep.
    shell.item("findNext")->trigger();
    EXPECT_EQ(desktop.beeps, 4) << "no matches to step to";

    shell.tour.setStep(Tour::Step::pages);
    // Five commands with one beep each take the total from 4 to 9.
    for (const char* name : {"export", "find", "findNext", "findPrevious", "searchAll"}) shell.item(name)->trigger();
    EXPECT_EQ(desktop.beeps, 9) << "every command beeps on the tour's pages";
}

TEST(AppMenus, DatesMenuMarksTheRangeAndNothingWhenCustom) {
    Shell shell(test::sampleLibrary());
    // Collects the names of all checked actions. Comparing the complete list shows that the
    // expected range is marked and that no other mark was left behind.
    auto checked = [&] {
        QStringList names;
        for (QAction* action : shell.window.actions())
            if (action->isCheckable() && action->isChecked()) names << action->objectName();
        return names;
    };
    EXPECT_EQ(checked(), QStringList{"range.all"});
    // Here the change goes from the menu to the model; the setRange() calls below test the other
    // way, from the model to the marks.
    shell.item("range.lastYear")->trigger();
    EXPECT_EQ(shell.model->range(), RangeChoice::lastYear);
    EXPECT_EQ(checked(), QStringList{"range.lastYear"});
    // A custom range has no item in the Dates menu, so no mark may remain.
    shell.model->setRange(RangeChoice::custom);
    EXPECT_TRUE(checked().isEmpty());
    shell.model->setRange(RangeChoice::last30);
    EXPECT_EQ(checked(), QStringList{"range.last30"});
}

TEST(AppMenus, HelpOpensTheSitesPages) {
    Shell shell(test::sampleLibrary());
    test::DesktopRecorder desktop;
    shell.item("help")->trigger();
    shell.item("privacy")->trigger();
    shell.item("support")->trigger();
    // Stops the test if a page did not open, since the three entries are read by index. They stand
    // in the order of the triggers: help, privacy, support.
    ASSERT_EQ(desktop.opened.size(), 3u);
    EXPECT_EQ(desktop.opened[0].toString(), "https://quirewell.app/help");
    EXPECT_EQ(desktop.opened[1].toString(), "https://quirewell.app/privacy");
    // Only the end of the support address is compared, so the part before it may vary.
    EXPECT_TRUE(desktop.opened[2].toString().endsWith("/support"));
    shell.item("tour")->trigger();
    EXPECT_EQ(shell.tour.step(), Tour::Step::sample);
    // Ends the tour that the menu item started before the shell is destroyed.
    shell.tour.end();
}

TEST(AppMenus, VerifyItemCarriesTheTitlesExportsPointTo) {
    // English comes last, so the loop leaves it as the language in use when the test ends.
    for (const auto& [language, title, file] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"es", "Verificar una exportación…", "Archivo"}, {"pt", "Verificar uma exportação…", "Arquivo"},
             {"en", "Verify an Export…", "File"}}) {
        // The language is chosen before the shell is built, so each round creates its menus in
        // that language.
        Translations::use(language);
        Shell shell(test::sampleLibrary());
        EXPECT_EQ(shell.item("verify")->text(), QString::fromUtf8(title));
        EXPECT_EQ(shell.window.menuBar()->actions()[1]->text(), file);
        // Help leads to the help page in English, but to the translated support page in Spanish
        // and Portuguese; "pt" becomes "pt-br" in the path.
        EXPECT_EQ(Site::page("help").toString(), QString(language) == "en" ? "https://quirewell.app/help"
                                                 : QString(language) == "es" ? "https://quirewell.app/es/support"
                                                                             : "https://quirewell.app/pt-br/support");
    }
}

}  // namespace
}  // namespace quirewell
