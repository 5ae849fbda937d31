// The tour in the whole application, on a first launch over a store it may
// not read: the sample in the interface language, then Skip Tour, a new run
// from the access screen, and Quit, each leaving no run folder behind.
// Quitting ends the event loop for good, so it runs in a program of its own.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "Quirewell/app/QuirewellApp.h"
#include "Quirewell/shared/Translations.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/TourTestSupport.h"
#include "Quirewell/tests/support/WindowTestSupport.h"
#include "Quirewell/tour/CoachCard.h"
#include "Quirewell/tour/TourCards.h"
#include "Quirewell/tour/TourProbe.h"
#include "Quirewell/window/MainWindow.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using Step = Tour::Step;
using test::waitUntil;

CoachCard* stepOneCard(QWidget& window) {
    for (auto* card : window.findChildren<CoachCard*>("tour-step-1"))
        if (card->isVisible()) return card;
    return nullptr;
}

TEST(TourInTheApp, OverAnUnreadableStoreSkipAndQuitEachLeaveNoRunFolder) {
    const fs::path library = test::sampleLibrary();
    test::TempDir temporary("quirewell-tour-app");
    qputenv("TMPDIR", QByteArray::fromStdString(temporary.path().string()));
    Tour::decideFirstRun(true);
    Translations::use("es");

    QuirewellApp::Seams seams;
    seams.makeModel = [library] {
        AppModel::Services services;
        services.store = std::make_shared<test::RefusingAccess>(test::RefusingAccess::How::noAccess);
        services.language = "es";
        return test::mainModel(library, services, false);
    };
    QuirewellApp app(seams);
    app.launch({"quirewell"});
    Tour& tour = app.tour();
    MainWindow& window = app.window();

    ASSERT_TRUE(test::sampleShown(tour)) << "a first launch starts the tour by itself";
    ASSERT_TRUE(waitUntil([&] { return stepOneCard(window) != nullptr; }));
    EXPECT_EQ(stepOneCard(window)->textLabel()->text(), TourCards::sidebarText(true));
    EXPECT_NE(TourCards::sidebarText(true).left(12), QString("This is a ma")) << "in Spanish";
    const fs::path first = *tour.folder();
    EXPECT_EQ(first.parent_path(), temporary.path());

    QTest::mouseClick(stepOneCard(window)->skipButton(), Qt::LeftButton);
    EXPECT_EQ(tour.step(), std::nullopt);
    EXPECT_TRUE(test::gone(first)) << "Skip Tour takes the run folder along";
    ASSERT_TRUE(waitUntil([] { return TourProbe::accessScreen; })) << "then the person's own screen";

    auto* link = window.findChild<QPushButton*>("sampleLink");
    ASSERT_TRUE(waitUntil([&] { return link && link->isVisible(); }));
    link->click();
    ASSERT_TRUE(test::sampleShown(tour));
    const fs::path second = *tour.folder();
    EXPECT_NE(second, first);

    QAction* quit = window.findChild<QAction*>("quit");
    ASSERT_NE(quit, nullptr);
    QTimer::singleShot(0, quit, &QAction::trigger);
    QApplication::exec();
    EXPECT_FALSE(fs::exists(fs::symlink_status(second))) << "gone by the time the event loop has ended";
    const auto left = test::entries(temporary.path());
    EXPECT_TRUE(left.empty()) << (left.empty() ? "" : left.front().string());
}

}  // namespace
}  // namespace quirewell
