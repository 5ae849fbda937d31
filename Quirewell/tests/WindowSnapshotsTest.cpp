// Pictures of the window in each state, light and dark, in the three
// interface languages, saved under build/snapshots/ for people to look at.

#include <QApplication>
#include <functional>

#include <gtest/gtest.h>

#include "core/text/ExportText.h"
#include "Quirewell/app/AppMenus.h"
#include "Quirewell/shared/Translations.h"
#include "Quirewell/shared/Appearance.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/WindowTestSupport.h"
#include "Quirewell/tour/Tour.h"
#include "Quirewell/window/AccessView.h"
#include "Quirewell/window/MainWindow.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

// Six states in three languages and two schemes, each taken at its normal and its smallest size,
// give 72 pictures.
TEST(WindowSnapshots, EveryStateInBothSchemesAndThreeLanguages) {
    AppModel::Services refused;
    // Once its allowed opens are used up, this store reports itself unreadable, while the
    // unrecognized one below reads as available and fails only when opened.
    refused.store = std::make_shared<test::RefusingAccess>(test::RefusingAccess::How::noAccess);
    AppModel::Services failing;
    failing.store = std::make_shared<test::RefusingAccess>(test::RefusingAccess::How::unrecognized);
    struct Case {
        const char* name;
        std::filesystem::path folder;
        AppModel::Services services;
        bool wait;
    };
    // A copy, because the next line overwrites its address book and the shared sample library
    // serves other tests of the program.
    const test::SampleCopy unreadableContacts;
    test::writeFile(unreadableContacts.path() / "AddressBook" / "AddressBook-v22.abcddb", "not an address book");
    // Only the loading case skips the wait, so that its picture is taken before the model has left
    // that state.
    const std::vector<Case> cases{
        {"loading", test::missingLibrary(), {}, false}, {"access", test::sampleLibrary(), refused, true},
        {"missing", test::missingLibrary(), {}, true},  {"failed", test::sampleLibrary(), failing, true},
        {"browser", test::sampleLibrary(), {}, true}, {"contacts", unreadableContacts.path(), {}, true},
    };
    for (const char* language : {"en", "es", "pt"}) {
        Translations::use(language);
        for (Appearance::Scheme scheme : {Appearance::Scheme::light, Appearance::Scheme::dark}) {
            Appearance::shared().apply(scheme);
            for (const Case& c : cases) {
                Tour tour;
                // The copy takes this round's language and leaves the case unchanged, but both
                // still point to the same store object.
                AppModel::Services services = c.services;
                services.language = language;
                // The model and the tour are declared before the window and menus that refer to
                // them, so they are destroyed after them.
                auto model = test::mainModel(c.folder, services, c.wait);
                MainWindow window(*model, tour);
                AppMenus menus(window, *model, tour, {});
                window.show();
                // The search gives null in states without an access view, and the call is then
                // skipped.
                if (auto* access = window.findChild<AccessView*>()) access->finishWaiting();
                // With 0 the loop in spin never runs, so no events are handled and the loading
                // state stays on screen.
                test::spin(c.wait ? 300 : 0);
                const QString name = QString("window/%1-%2-%3")
                                         .arg(c.name, language,
                                              scheme == Appearance::Scheme::dark ? "dark" : "light");
                test::snapshot(window, name);
                EXPECT_FALSE(window.grab().isNull());
                // The second picture needs a short run of the event loop, so that the new size is
                // laid out before it is taken.
                window.resize(window.minimumSize());
                test::spin(50);
                test::snapshot(window, name + "-smallest");
            }
        }
    }
    // Language and scheme are shared by the whole process, so they are put back for the tests that
    // follow.
    Translations::use("en");
    Appearance::shared().apply(Appearance::Scheme::light);
}

TEST(WindowSnapshots, BrowserScenesInBothSchemesAndThreeLanguages) {
    struct Scene {
        const char* name;
        // A function rather than a path, so that a library is written only when the first scene
        // that uses it is reached.
        std::function<std::filesystem::path()> folder;
        std::function<void(AppModel&)> set;
    };
    // Titles are compared in the model's own language. Each conversation that bears a listed title
    // is selected, and a title that matches nothing is passed over silently.
    auto select = [](AppModel& model, std::vector<std::string> titles) {
        std::set<std::string> ids;
        for (const Conversation& c : model.conversations())
            for (const std::string& title : titles)
                if (c.title(model.words()) == title) ids.insert(c.id);
        model.setSelection(ids);
    };
    // The group and batch scenes hold select by reference, so it must live as long as this list.
    // One title gives a single selection, six give a batch.
    const std::vector<Scene> scenes{
        {"search-hits", test::sampleLibrary, [](AppModel& m) { m.setSearch("deposit"); }},
        {"search-names", test::sampleLibrary, [](AppModel& m) { m.setSearch("Orla"); }},
        {"search-none", test::sampleLibrary, [](AppModel& m) { m.setSearch("zzqxv"); }},
        {"group", test::sampleLibrary, [&](AppModel& m) { select(m, {"Weekend Hiking"}); }},
        {"batch", test::sampleLibrary,
         [&](AppModel& m) { select(m, {"Orla Venn", "Mom", "Weekend Hiking", "Bram Calloway", "55501", "Wyn Okafor"}); }},
        {"none", test::sampleLibrary, [](AppModel& m) { m.setSelection({}); }},
        {"banner", test::youngLibrary, [](AppModel&) {}},
        {"under-export-sheet", test::sampleLibrary, [](AppModel& m) { m.setShowExport(true); }},
    };
    for (const char* language : {"en", "es", "pt"}) {
        Translations::use(language);
        for (Appearance::Scheme scheme : {Appearance::Scheme::light, Appearance::Scheme::dark}) {
            Appearance::shared().apply(scheme);
            for (const Scene& scene : scenes) {
                Tour tour;
                auto model = test::mainModel(scene.folder(), {.language = language});
                MainWindow window(*model, tour);
                AppMenus menus(window, *model, tour, {});
                window.show();
                // The scene is set only after the first thread has loaded, so that its search or
                // selection acts on a filled window.
                test::waitUntil([&] { return model->thread() && !model->threadLoading(); });
                scene.set(*model);
                // A search needs the message index and a new selection loads another thread. No
                // thread is required here, because the scene with an empty selection may have
                // none.
                test::waitUntil([&] { return !model->indexingMessages() && !model->threadLoading(); });
                test::spin(300);
                // Eight scenes in three languages and two schemes give 48 pictures, with names
                // such as browser/batch-es-dark.
                test::snapshot(window, QString("browser/%1-%2-%3")
                                           .arg(scene.name, language,
                                                scheme == Appearance::Scheme::dark ? "dark" : "light"));
            }
        }
    }
    Translations::use("en");
    Appearance::shared().apply(Appearance::Scheme::light);
}

}  // namespace
}  // namespace quirewell
