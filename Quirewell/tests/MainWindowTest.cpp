// The window's screen for each load state, the failure screen's details, the
// access screen's folder, the reload banner and dropped files.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "Quirewell/shared/Relaunch.h"
#include "Quirewell/shared/Translations.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/WindowTestSupport.h"
#include "Quirewell/tour/Tour.h"
#include "Quirewell/window/AccessView.h"
#include "Quirewell/window/ContactsBanner.h"
#include "Quirewell/window/MainWindow.h"
#include "Quirewell/window/PdfDrop.h"
#include "Quirewell/window/ReloadBanner.h"
#include "Quirewell/window/Verification.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

using Screen = MainWindow::Screen;
using test::waitUntil;

// Builds real windows over test models and checks them from outside, through the current screen
// and through widgets looked up by object name. The helper here makes services whose store refuses
// access in a chosen way, which is how the access and failure screens are reached; the other
// helper makes the data of a file drop. Model and tour are declared before the window that takes
// them by reference, so they outlive it. The clipboard, the language and the replaced verification
// are shared by the whole process, so a test that relies on one sets it up first or puts it back.
AppModel::Services refusing(test::RefusingAccess::How how, int allowedOpens = 0) {
    AppModel::Services services;
    services.store = std::make_shared<test::RefusingAccess>(how, allowedOpens);
    return services;
}

// The false passed to mainModel leaves the model still loading when the window is built, so the
// loading screen can be seen. The tests below omit that argument and find the final screen at
// once.
TEST(MainWindow, ShowsOneScreenPerState) {
    struct Case {
        const char* name;
        std::filesystem::path folder;
        AppModel::Services services;
        Screen screen;
    };
    // Both refused cases use the sample library, which opens as the browser in the first case, so
    // their screens come from the services and not from the folder. A library without
    // conversations shares the screen of a missing one.
    const std::vector<Case> cases{
        {"ready", test::sampleLibrary(), {}, Screen::browser},
        {"missing", test::missingLibrary(), {}, Screen::missing},
        {"ready without conversations", test::emptyLibrary(), {}, Screen::missing},
        {"noAccess", test::sampleLibrary(), refusing(test::RefusingAccess::How::noAccess), Screen::access},
        {"failed", test::sampleLibrary(), refusing(test::RefusingAccess::How::unrecognized), Screen::failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tour tour;
        auto model = test::mainModel(c.folder, c.services, false);
        MainWindow window(*model, tour);
        EXPECT_EQ(window.screen(), Screen::loading) << "a new model is loading";
        // The load ends through events, so the loop has to run. A wait that times out ends the
        // test here, before the loading screen is compared with the expected one.
        ASSERT_TRUE(waitUntil([&] { return window.screen() != Screen::loading; }));
        EXPECT_EQ(window.screen(), c.screen);
        EXPECT_EQ(window.screenWidget()->objectName(), MainWindow::screenName(c.screen) + "Screen");
    }
}

// The window is never shown, so these are the sizes it gives itself, before a window manager can
// change them. No messages are needed for that, hence the missing library.
TEST(MainWindow, WindowIsMainWithItsSizes) {
    Tour tour;
    auto model = test::mainModel(test::missingLibrary());
    MainWindow window(*model, tour);
    EXPECT_EQ(window.objectName(), "main");
    EXPECT_EQ(window.windowTitle(), "Quirewell");
    EXPECT_EQ(window.size(), QSize(1180, 780));
    EXPECT_EQ(window.minimumSize(), QSize(820, 520));
}

TEST(MainWindow, FailureScreenCopiesVersionLineThenDetailAndRetries) {
    Tour tour;
    auto model = test::mainModel(test::sampleLibrary(), refusing(test::RefusingAccess::How::unrecognized));
    MainWindow window(*model, tour);
    ASSERT_EQ(window.screen(), Screen::failed);
    auto* copy = window.findChild<QPushButton*>("copyDetails");
    ASSERT_TRUE(copy);
    // Emptied first, so that text left by an earlier copy cannot pass for this one.
    QApplication::clipboard()->clear();
    copy->click();
    // The detail holds a line break of its own, which has to survive: the copied text is three
    // lines, the version first.
    EXPECT_EQ(QApplication::clipboard()->text(), Relaunch::versionLine() + "\nno table named message\nsecond line");
    EXPECT_TRUE(Relaunch::versionLine().startsWith("Quirewell 1.0 · "));

    // Has to exist before the click whose URL it records.
    test::DesktopRecorder desktop;
    window.findChild<QPushButton*>("contactSupport")->click();
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].scheme(), "https");
    EXPECT_TRUE(desktop.opened[0].path().endsWith("/support"));

    window.findChild<QPushButton*>("tryAgain")->click();
    // The expected screen is the one already showing, so there is no change to wait for; a fixed
    // time lets the retry run and fail again.
    test::spin(500);
    EXPECT_EQ(window.screen(), Screen::failed) << "the same failure again keeps the screen";
}

TEST(MainWindow, AccessScreenOpensTheStoreFolderAndOffersReopenAfterTheWait) {
    Tour tour;
    auto model = test::mainModel(test::sampleLibrary(), refusing(test::RefusingAccess::How::noAccess));
    MainWindow window(*model, tour);
    // A widget counts as visible only when its window is shown, so the visibility checks below
    // depend on this call.
    window.show();
    ASSERT_EQ(window.screen(), Screen::access);
    EXPECT_TRUE(TourProbe::accessScreen);
    auto* reopen = window.findChild<QPushButton*>("quitAndReopen");
    ASSERT_TRUE(reopen);
    EXPECT_FALSE(reopen->isVisible()) << "a spinner for the first 20 s";
    // Ends the wait at once, so that the test need not sit through the 20 s.
    window.findChild<AccessView*>()->finishWaiting();
    EXPECT_TRUE(reopen->isVisible());
    EXPECT_FALSE(reopen->toolTip().isEmpty());

    test::DesktopRecorder desktop;
    auto* open = window.findChild<QPushButton*>("openFolder");
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->isDefault());
    open->click();
    // Stops the test when nothing was opened, since the next line reads the first entry.
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].toLocalFile().toStdString(), (test::sampleLibrary() / "Messages").string());

    EXPECT_TRUE(window.findChild<QPushButton*>("sampleLink")->isVisible());
    window.findChild<QPushButton*>("sampleLink")->click();
    EXPECT_EQ(tour.step(), Tour::Step::sample) << "the link starts the tour";
    EXPECT_FALSE(window.findChild<QPushButton*>("sampleLink")->isVisible());
    tour.end();
}

// The failure is handed to the banner directly and no reload runs, so this covers what the banner
// shows and that the browser stays beneath it.
TEST(MainWindow, FailedReloadShowsBannerOverTheBrowserWhichStays) {
    Tour tour;
    auto model = test::mainModel(test::sampleLibrary());
    MainWindow window(*model, tour);
    window.show();
    ASSERT_EQ(window.screen(), Screen::browser);
    auto* banner = window.findChild<ReloadBanner*>();
    // The banner is there from the start and merely hidden; findChild finds hidden widgets too.
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->isVisible());
    banner->setFailure("disk I/O error <b>x</b>");
    EXPECT_EQ(window.screen(), Screen::browser);
    EXPECT_TRUE(banner->isVisible());
    auto* text = window.findChild<QLabel*>("reloadFailureText");
    // By default a QLabel guesses whether its text is rich, and would then render the <b> of an
    // error message instead of showing it.
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_TRUE(text->text().endsWith("disk I/O error <b>x</b>"));
    // An empty failure is what hides the banner again.
    banner->setFailure({});
    EXPECT_FALSE(banner->isVisible());
}

// Without an address book, or with a readable one, nothing is unreadable; an
// address book that is not a database says so over the browser.
TEST(MainWindow, AnUnreadableAddressBookShowsItsBannerOverTheBrowser) {
    // A copy, because the next line overwrites its address book and other tests read the shared
    // sample library.
    const test::SampleCopy broken;
    test::writeFile(broken.path() / "AddressBook" / "AddressBook-v22.abcddb", "not an address book");
    for (const std::filesystem::path& folder : {test::youngLibrary(), test::sampleLibrary(), broken.path()}) {
        const bool unreadable = folder == broken.path();
        Tour tour;
        auto model = test::mainModel(folder);
        MainWindow window(*model, tour);
        window.show();
        ASSERT_EQ(window.screen(), Screen::browser) << folder;
        // Also guards the read of the first entry further down.
        ASSERT_EQ(model->unreadableContacts().size(), unreadable ? 1u : 0u) << folder;
        auto* banner = window.findChild<ContactsBanner*>();
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->isVisible(), unreadable) << folder;
        if (!unreadable) continue;
        EXPECT_EQ(model->unreadableContacts()[0].location, broken.path() / "AddressBook" / "AddressBook-v22.abcddb");
        auto* text = window.findChild<QLabel*>("unreadableContactsText");
        EXPECT_TRUE(text->text().startsWith("Quirewell couldn't read your contacts")) << text->text().toStdString();
        Translations::use("es");
        test::spin(50);  // the change of language arrives as an event
        EXPECT_TRUE(text->text().startsWith("Quirewell no ha podido leer tus contactos")) << text->text().toStdString();
        // The language holds for the whole process, and other tests compare English text.
        Translations::use("en");
        test::spin(50);
    }
}

// The caller owns the result, which has no parent. The files need not exist, as only their URLs
// are made.
QMimeData* files(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

TEST(PdfDrop, TakesOnlyTheFirstItemAndOnlyPdfFiles) {
    struct Case {
        QStringList dropped;
        std::optional<QString> verified;
    };
    // Only the first item is looked at: notes.txt before second.pdf gives nothing, although a PDF
    // follows. The ending is matched without regard to case and needs its dot, so UPPER.PDF passes
    // while a file named just pdf does not.
    const std::vector<Case> cases{
        {{"/tmp/a.pdf"}, "/tmp/a.pdf"},
        {{"/tmp/UPPER.PDF"}, "/tmp/UPPER.PDF"},
        {{"/tmp/first.pdf", "/tmp/second.pdf"}, "/tmp/first.pdf"},
        {{"/tmp/notes.txt", "/tmp/second.pdf"}, std::nullopt},
        {{"/tmp/pdf"}, std::nullopt},
        {{"/tmp/a.pdf.zip"}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QMimeData> data(files(c.dropped));
        // Accepting a drop and finding a PDF in it are separate answers: notes.txt is accepted
        // here, yet gives no path on the next line.
        EXPECT_TRUE(PdfDrop::accepts(false, false, *data));
        EXPECT_EQ(PdfDrop::pdfPath(*data), c.verified) << c.dropped.join(",").toStdString();
    }
    std::unique_ptr<QMimeData> pdf(files({"/tmp/a.pdf"}));
    EXPECT_FALSE(PdfDrop::accepts(true, false, *pdf)) << "refused while loading";
    EXPECT_FALSE(PdfDrop::accepts(false, true, *pdf)) << "refused on the tour's sample";
    QMimeData empty;
    EXPECT_FALSE(PdfDrop::accepts(false, false, empty));
}

TEST(PdfDrop, DroppedPdfStartsAVerificationEvenOnTheFailureScreen) {
    std::vector<QString> started;
    // Takes the place of the real verification and notes the path. It holds a reference to the
    // local list, so it must be removed before the test returns.
    Verification::replaceForTesting([&](AppModel&, const QString& path) { started.push_back(path); });
    Tour tour;
    auto model = test::mainModel(test::sampleLibrary(), refusing(test::RefusingAccess::How::unrecognized));
    MainWindow window(*model, tour);
    std::unique_ptr<QMimeData> data(files({"/tmp/export.PDF"}));
    EXPECT_TRUE(window.drop(*data));
    // The drop can report success before the verification has started, so the start is waited for.
    ASSERT_TRUE(waitUntil([&] { return !started.empty(); }, 2000));
    // Comparing the whole list also proves that one drop starts one verification, with the case of
    // the path kept.
    EXPECT_EQ(started, std::vector<QString>{"/tmp/export.PDF"});
    Verification::replaceForTesting({});
}

}  // namespace
}  // namespace quirewell
