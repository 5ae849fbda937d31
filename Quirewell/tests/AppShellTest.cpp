// The shell's small pieces: site pages per language, the switch table, a PDF
// named on the command line, the relaunch shell, and icons in both schemes.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include "Quirewell/app/AppDelegate.h"
#include "Quirewell/app/OpenedPdf.h"
#include "Quirewell/shared/Relaunch.h"
#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/SettingsStore.h"
#include "core/settings/FirstCheck.h"
#include "Quirewell/checks/Switches.h"
#include "Quirewell/shared/Appearance.h"
#include "Quirewell/shared/Icons.h"
#include "Quirewell/shared/Site.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/WindowTestSupport.h"
#include "Quirewell/tour/Tour.h"
#include "Quirewell/window/MainWindow.h"
#include "Quirewell/window/Verification.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

// Checks separate pieces of the application shell, with no state passed from one test to the next.
// Page addresses and command-line parsing are compared with tables, while the other tests run the
// real thing: a launch step that writes a setting, a window that receives a PDF, a child process
// started by a shell, and icons drawn to pixmaps. The PDF and icon tests change shared state, the
// verification hook and the color scheme, and put it back at the end.
TEST(Site, PagesPerLanguage) {
    struct Case {
        const char* name;
        const char* language;
        const char* url;
    };
    // English pages sit at the root and call the help page "help"; Spanish and Portuguese have a
    // folder and call it "support". The code "pt" maps to the folder pt-br, so help in pt becomes
    // pt-br/support.
    const std::vector<Case> cases{
        {"help", "en", "https://quirewell.app/help"},     {"privacy", "en", "https://quirewell.app/privacy"},
        {"help", "es", "https://quirewell.app/es/support"}, {"privacy", "es", "https://quirewell.app/es/privacy"},
        {"help", "pt", "https://quirewell.app/pt-br/support"},
        {"privacy", "pt", "https://quirewell.app/pt-br/privacy"},
    };
    for (const Case& c : cases) EXPECT_EQ(Site::page(c.name, c.language).toString(), c.url) << c.name << c.language;
}

TEST(AppDelegate, LaunchSettlesTheFirstCheckInTheStandardStore) {
    // Built from pointer and length, so it does not depend on a terminating zero.
    const QString key = QString::fromUtf8(FirstCheck::sentKey.data(), qsizetype(FirstCheck::sentKey.size()));
    AppDelegate delegate;
    delegate.willFinishLaunching();
    // Looks in standard(), not in the store() other tests write to, and asks only that the key is
    // present, whatever its value.
    EXPECT_TRUE(AppDefaults::standard().contains(key));
}

TEST(Switches, ParsingTable) {
    const QString here = QDir::currentPath();
    struct Case {
        QStringList arguments;
        Switches expected;
    };
    // The expected fields are, in order, the value of check-menus, the two values of
    // check-tutorial, the value of snapshot-windows and the PDF. A switch short of its values sets
    // nothing, and the first of two equal switches wins. A value taken by a switch is no longer a
    // candidate for the PDF: with "--check-menus /r.pdf /a.pdf /b.pdf" the first goes to the
    // switch, the second is opened and the third is ignored.
    const std::vector<Case> cases{
        {{"app"}, {}},
        {{"app", "--check-menus"}, {}},
        {{"app", "--check-menus", "/r.txt"}, {"/r.txt", {}, {}, {}}},
        {{"app", "--check-tutorial", "first"}, {}},
        {{"app", "--check-tutorial", "first", "t.txt"}, {{}, "first", here + "/t.txt", {}}},
        {{"app", "--snapshot-windows", "/a", "--snapshot-windows", "/b"}, {{}, {}, {}, "/a"}},
        {{"app", "--check-menus", "/m", "--check-tutorial", "again", "/t", "--snapshot-windows", "/s"},
         {"/m", "again", "/t", "/s"}},
        {{"--check-menus", "x"}, {}},  // the program path is never a switch
        {{"app", "export.PDF"}, {{}, {}, {}, {}, here + "/export.PDF"}},
        {{"app", "--check-menus", "/r.pdf", "/a.pdf", "/b.pdf"}, {"/r.pdf", {}, {}, {}, "/a.pdf"}},
        {{"app", "--check-tutorial", "first", "t.pdf"}, {{}, "first", here + "/t.pdf", {}, {}}},
        {{"app", "--reverse", "/a.pdf"}, {{}, {}, {}, {}, "/a.pdf"}},
        {{"app", "notes.txt", "/a.pdf"}, {}},  // only the first file counts
        {{"app", "/a.pdf.zip"}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Switches::parse(c.arguments), c.expected) << c.arguments.join(' ').toStdString();
}

TEST(OpenedPdf, IsHandedOverAsADropOnceTheLibraryHasLoaded) {
    // The path can arrive before or after the library is ready, and both orders must end in the
    // same single start.
    for (const bool loadedFirst : {false, true}) {
        SCOPED_TRACE(loadedFirst ? "after the load" : "during the load");
        std::vector<QString> started;
        // Records the path instead of starting a verification.
        Verification::replaceForTesting([&](AppModel&, const QString& path) { started.push_back(path); });
        Tour tour;
        // The false leaves the model still loading on return, which the "during the load" case
        // needs.
        auto model = test::mainModel(test::sampleLibrary(), {}, false);
        MainWindow window(*model, tour);
        if (loadedFirst) ASSERT_TRUE(test::waitUntil([&] { return window.screen() != MainWindow::Screen::loading; }));
        OpenedPdf::verifyWhenLoaded(window, *model, "/tmp/export.pdf");
        ASSERT_TRUE(test::waitUntil([&] { return !started.empty(); }));
        EXPECT_EQ(window.screen(), MainWindow::Screen::browser) << "verified only over a loaded library";
        EXPECT_EQ(started, std::vector<QString>{"/tmp/export.pdf"});
        // The hook refers to `started`, which ends with this pass of the loop, so it must be
        // cleared here.
        Verification::replaceForTesting({});
    }
}

TEST(Relaunch, StartsTheProgramOnlyAfterTheOldProcessExitedWithoutTheWipe) {
    test::TempDir folder("quirewell-relaunch");
    // A path the shell would misread if it were part of the command text.
    const QString dir = QString::fromStdString((folder / "it's $HOME \"x\"").string());
    QDir().mkpath(dir);
    const QString program = dir + "/fake";
    const QString record = QString::fromStdString((folder / "record").string());
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n"
                 "if kill -0 \"$OLD_PID\" 2>/dev/null; then echo early; else echo after; fi >> \"$RECORD\"\n"
                 "echo \"fresh=${QUIREWELL_DEFAULTS_FRESH:-unset}\" >> \"$RECORD\"\n");
    script.close();
    // Without the execute permission the script could not be started as a program.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcess old;
    old.start("/bin/sleep", {"0.4"});
    ASSERT_TRUE(old.waitForStarted());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("OLD_PID", QString::number(old.processId()));
    environment.insert("RECORD", record);
    // Set here on purpose, so that "unset" in the record shows the relaunch removed it.
    environment.insert("QUIREWELL_DEFAULTS_FRESH", "1");
    ASSERT_TRUE(Relaunch::start(program, old.processId(), environment));
    // Well inside the 400 ms the old process sleeps, so a record at this point could only come
    // from an early start.
    QThread::msleep(150);
    EXPECT_FALSE(QFile::exists(record)) << "nothing starts while the old process runs";
    // This also collects the child; until then an exited process still answers kill -0, and the
    // script would write "early".
    ASSERT_TRUE(old.waitForFinished());
    // The shell creates the file before echo writes to it, so existence alone is not enough.
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(record) && QFile(record).size() > 0; }, 5000));
    // The second line comes from a separate echo and may land a little later than the first.
    test::spin(100);
    QFile result(record);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()), "after\nfresh=unset\n");
}

TEST(Icons, EverySymbolHasAThemeIconInBothSchemes) {
    for (Appearance::Scheme scheme : {Appearance::Scheme::light, Appearance::Scheme::dark}) {
        Appearance::shared().apply(scheme);
        for (const char* symbol : {"exclamationmark.triangle", "message", "bubble.left.and.bubble.right", "calendar",
                                   "square.and.arrow.up", "xmark", "clock.badge.questionmark", "person.fill",
                                   "person.2.fill"})
            EXPECT_FALSE(Icons::symbol(symbol).pixmap(16, 16).isNull()) << symbol;
    }
    // The scheme is shared by the whole process, so light is put back for the tests that follow.
    Appearance::shared().apply(Appearance::Scheme::light);
}

}  // namespace
}  // namespace quirewell
