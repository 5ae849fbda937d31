// The tour's steps over a real sample: start, next through all four steps,
// restarts and skips while the sample is written, stale results dropped, the
// page cache, and the settings it marks.

#include <QPointer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/TourTestSupport.h"
#include "Quirewell/tests/support/WindowTestSupport.h"
#include "Quirewell/tour/Tour.h"
#include "Quirewell/window/MainWindow.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using Step = Tour::Step;
using test::waitUntil;

// Drives Tour objects through real sample writes and PDF renders inside a temporary folder, and
// checks what the tour exposes after each call. start() sets the step and the folder at once,
// while the sample and the page pictures arrive later through the event loop, so the tests wait
// for them before reading on. Results are tied to a generation number, which lets a test end or
// restart a run in mid-job and then show that the late result is ignored. The fixture holds the
// main model, whose state decides how the tour finishes.
class TourSteps : public ::testing::Test {
protected:
    // Googletest makes a new fixture object for each test, so no test sees the folder or the main
    // model of another.
    void SetUp() override { main = test::mainModel(test::sampleLibrary()); }
    test::TempDir temporary{"quirewell-tour-runs"};
    // Declared after the temporary folder, so the model is released first. A test's own Tour is a
    // local variable and is gone before either of them.
    std::shared_ptr<AppModel> main;
};

TEST_F(TourSteps, StartMarksSeenAndWritesTheSampleIntoAPrivateFolder) {
    AppDefaults::store().remove("tourSeen");
    Tour tour(nullptr, test::tourServices(temporary.path()));
    // Compared with a second read after start(), not with true: the value is decided once, so it
    // need not reflect the key removed above.
    const bool firstRun = Tour::firstRun();
    EXPECT_EQ(Tour::current(), &tour);
    tour.start();
    EXPECT_TRUE(AppDefaults::store().boolean("tourSeen"));
    EXPECT_EQ(Tour::firstRun(), firstRun) << "decided once, before the tour marked itself seen";
    EXPECT_EQ(tour.step(), Step::sample);
    EXPECT_EQ(tour.activeSample(), nullptr) << "no sample before it is written";
    ASSERT_TRUE(tour.folder());
    const fs::path folder = *tour.folder();
    EXPECT_EQ(folder.parent_path(), temporary.path());
    // For process 4321 the prefix is "Quirewell Tour 4321-", 20 characters, so the whole name must
    // be 26 long. Searching with rfind from position 0 can match at the very start and nowhere
    // else.
    const std::string prefix = "Quirewell Tour " + std::to_string(::getpid()) + "-";
    EXPECT_EQ(folder.filename().string().rfind(prefix, 0), 0u) << folder;
    EXPECT_EQ(folder.filename().string().size(), prefix.size() + 6);
    struct stat info {};
    // lstat does not follow links, so a symbolic link to a directory would fail the S_ISDIR check.
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ASSERT_TRUE(test::sampleShown(tour));
    EXPECT_EQ(tour.activeSample(), tour.sample());
    EXPECT_TRUE(tour.sample()->isSample());
    EXPECT_EQ(tour.sample()->tour(), &tour);
    EXPECT_NE(AppModel::current().get(), tour.sample()) << "the sample never becomes the main model";
    EXPECT_EQ(tour.sample()->conversations().size(), 1u);
    EXPECT_TRUE(fs::exists(folder / "Messages" / "chat.db"));
    // Checked a second time because the sample has been written into the folder since the first
    // look at its mode.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << "the writer kept the mode";

    tour.end();
    EXPECT_EQ(tour.step(), std::nullopt);
    EXPECT_EQ(tour.sample(), nullptr);
    EXPECT_TRUE(test::gone(folder));
}

TEST_F(TourSteps, NextWalksAllFourStepsWithPagesFromTheCache) {
    Tour tour(nullptr, test::tourServices(temporary.path()));
    tour.start();
    ASSERT_TRUE(test::sampleShown(tour));
    // Copied while the tour still has its folder, since the check after step four needs the path
    // when the folder is gone.
    const fs::path folder = *tour.folder();

    tour.next();
    EXPECT_EQ(tour.step(), Step::export_);
    tour.next();
    EXPECT_EQ(tour.step(), Step::pages);
    EXPECT_EQ(tour.shown(), ExportLayout::book);
    EXPECT_TRUE(tour.pages().empty()) << "waiting for the render";
    ASSERT_TRUE(test::pagesShown(tour));
    EXPECT_FALSE(tour.shownFailed());
    // The count may be larger than the number of pictures, because no more than TourPage::limit
    // pages are kept as images.
    EXPECT_GE(tour.pageCount(), int(tour.pages().size()));
    EXPECT_LE(tour.pages().size(), size_t(TourPage::limit));
    for (size_t i = 0; i < tour.pages().size(); ++i) {
        EXPECT_EQ(tour.pages()[i].id, int(i) + 1);
        EXPECT_EQ(tour.pages()[i].image.height(), TourPage::height);
    }
    EXPECT_TRUE(fs::exists(folder / "Tour-book.pdf"));
    // The base for the cache check below: book is render 1, the first switch to record is render
    // 2, and the two switches after that must leave the number at 2.
    EXPECT_EQ(tour.rendersStarted(), 1);

    tour.show(ExportLayout::record);
    EXPECT_EQ(tour.shown(), ExportLayout::record);
    EXPECT_TRUE(tour.pages().empty()) << "record was never made: its pages are awaited";
    ASSERT_TRUE(test::pagesShown(tour));
    EXPECT_TRUE(fs::exists(folder / "Tour-record.pdf"));
    tour.show(ExportLayout::book);
    EXPECT_FALSE(tour.pages().empty()) << "book comes from the cache at once";
    tour.show(ExportLayout::record);
    EXPECT_FALSE(tour.pages().empty());
    EXPECT_EQ(tour.rendersStarted(), 2) << "a cached layout never renders again";

    // Leaving the pages step for step four lets go of the sample, its folder and the pictures, and
    // puts the shown layout back to book although record was on screen.
    tour.next();
    EXPECT_EQ(tour.step(), Step::yours) << "the main model is ready";
    EXPECT_EQ(tour.activeSample(), nullptr);
    EXPECT_EQ(tour.sample(), nullptr);
    EXPECT_TRUE(tour.pages().empty());
    EXPECT_EQ(tour.shown(), ExportLayout::book);
    EXPECT_TRUE(test::gone(folder));
    tour.next();
    EXPECT_EQ(tour.step(), std::nullopt);
    tour.next();
    EXPECT_EQ(tour.step(), std::nullopt) << "no tour: next runs the clean-up harmlessly";
}

TEST_F(TourSteps, OpeningTheSampleSheetMovesOnlyStepOne) {
    Tour tour(nullptr, test::tourServices(temporary.path()));
    tour.start();
    ASSERT_TRUE(test::sampleShown(tour));
    // The tour follows the sample's own export flag: opening the sheet at step one has the same
    // effect as next(). Closing and reopening it at step two moves nothing.
    tour.sample()->setShowExport(true);
    EXPECT_EQ(tour.step(), Step::export_);
    tour.sample()->setShowExport(false);
    tour.sample()->setShowExport(true);
    EXPECT_EQ(tour.step(), Step::export_);

    // Exporting from the sheet goes straight to the pages step and takes along the chosen layout,
    // title and cover.
    tour.export_(ExportLayout::record, std::string("Ours"), std::string("none"));
    EXPECT_EQ(tour.step(), Step::pages);
    EXPECT_FALSE(tour.sample()->showExport()) << "the tour closes the sample's sheet";
    EXPECT_EQ(tour.shown(), ExportLayout::record);
    EXPECT_EQ(tour.bookTitle(), "Ours");
    EXPECT_EQ(tour.coverPhoto(), "none");
    // Opening the sheet again at step three must not pull the tour back to step two.
    tour.sample()->setShowExport(true);
    EXPECT_EQ(tour.step(), Step::pages);
    tour.end();
}

TEST_F(TourSteps, ExportWithoutASampleOrItsThreadChangesNothing) {
    Tour tour(nullptr, test::tourServices(temporary.path()));
    // This tour was never started, so the layout and title passed in must leave no trace.
    tour.export_(ExportLayout::record, std::string("T"), std::nullopt);
    EXPECT_EQ(tour.step(), std::nullopt);
    EXPECT_EQ(tour.shown(), ExportLayout::book);
    EXPECT_EQ(tour.bookTitle(), std::nullopt);

    // Keeps the sample's job waiting until open() is called, which this test never does. Declared
    // before the tour that uses it, so it outlives that tour.
    test::HeldWriter writer;
    Tour held(nullptr, writer.services(temporary.path()));
    held.start();
    // Sets step two directly, a state where the step is right but no sample exists yet.
    held.setStep(Step::export_);
    held.next();
    EXPECT_EQ(held.step(), Step::export_) << "no sample yet: the sheet's export is ignored";
    held.show(ExportLayout::record);
    EXPECT_EQ(held.shown(), ExportLayout::record) << "only shown changes";
    EXPECT_EQ(held.rendersStarted(), 0);
    held.end();
}

TEST_F(TourSteps, RestartEndsTheRunningOneAndItsLateSampleIsDropped) {
    test::HeldWriter writer;
    Tour tour(nullptr, writer.services(temporary.path()));
    tour.start();
    // The first job must already be inside the writer, or the restart would not leave a stale job
    // behind.
    ASSERT_TRUE(waitUntil([&] { return writer.waiting(); }));
    const fs::path first = *tour.folder();
    const uint64_t generation = tour.generation();
    tour.start();
    // cleanUp() alone raises the number by one, as CleanUpDropsARenderUnderWay checks. A restart
    // raises it by two: from 5, say, to 7.
    EXPECT_EQ(tour.generation(), generation + 2);
    EXPECT_EQ(tour.step(), Step::sample);
    const fs::path second = *tour.folder();
    EXPECT_NE(first, second) << "every run has a folder of its own";
    writer.open();
    ASSERT_TRUE(test::sampleShown(tour));
    EXPECT_EQ(tour.sample()->folder(), second);
    EXPECT_TRUE(test::gone(first)) << "the stale job wrote into its own folder and took it along";
    // Gives the stale job time for any late write before the folder is listed. Exactly one entry
    // may remain, the second run's.
    test::spin(200);
    EXPECT_EQ(test::entries(temporary.path()), std::vector<fs::path>{second});
    tour.end();
    EXPECT_TRUE(test::gone(second));
}

TEST_F(TourSteps, SkipWhileTheSampleIsWrittenLeavesNoFolder) {
    test::HeldWriter writer;
    Tour tour(nullptr, writer.services(temporary.path()));
    tour.start();
    // Without this wait end() could run before the job starts, and the case of a skip in mid-write
    // would go untested.
    ASSERT_TRUE(waitUntil([&] { return writer.waiting(); }));
    const fs::path folder = *tour.folder();
    tour.end();
    EXPECT_EQ(tour.step(), std::nullopt);
    EXPECT_EQ(tour.folder(), std::nullopt);
    EXPECT_TRUE(test::gone(folder)) << "gone while the job still waits";
    writer.open();
    // Nothing is expected to happen, so there is no condition to wait for. The event loop just
    // runs long enough for a late completion to arrive.
    test::spin(500);
    EXPECT_EQ(tour.sample(), nullptr) << "the job's late completion has no effect";
    EXPECT_TRUE(test::entries(temporary.path()).empty()) << "the job could not bring the folder back";
}

TEST_F(TourSteps, AFailedSampleEndsTheTourSilently) {
    Tour tour(nullptr, test::tourServices(temporary.path(), true));
    tour.start();
    // Read before waiting, because folder() is empty once the tour has ended.
    const fs::path folder = *tour.folder();
    ASSERT_TRUE(waitUntil([&] { return !tour.step(); }));
    EXPECT_EQ(tour.sample(), nullptr);
    EXPECT_TRUE(test::gone(folder));
}

TEST_F(TourSteps, CleanUpDropsARenderUnderWay) {
    Tour tour(nullptr, test::tourServices(temporary.path()));
    tour.start();
    ASSERT_TRUE(test::sampleShown(tour));
    tour.next();
    tour.next();
    ASSERT_EQ(tour.step(), Step::pages);
    const uint64_t generation = tour.generation();
    // Called directly, without end(), so that its own effect can be seen: a new generation, with
    // the step left as it was.
    tour.cleanUp();
    EXPECT_EQ(tour.generation(), generation + 1);
    EXPECT_EQ(tour.step(), Step::pages) << "clean-up leaves the step to its caller";
    // Long enough for the render to finish. Its result must be neither shown nor stored, or a
    // later run could take pages of an earlier one from the cache.
    test::spin(3000);
    EXPECT_TRUE(tour.pages().empty()) << "the render's result came for an earlier run";
    EXPECT_FALSE(tour.isCached(ExportLayout::book));
    tour.setStep(std::nullopt);
}

TEST_F(TourSteps, ARenderThatFailsIsCachedEmptyAndSaysSo) {
    Tour tour(nullptr, test::tourServices(temporary.path()));
    tour.start();
    ASSERT_TRUE(test::sampleShown(tour));
    // A folder that cannot take the PDF.
    fs::create_directory(*tour.folder() / "Tour-record.pdf");
    // The content matters: an empty directory could be removed or replaced by a rename, one with
    // an entry inside cannot.
    fs::create_directory(*tour.folder() / "Tour-record.pdf" / "in the way");
    tour.export_(ExportLayout::record, std::nullopt, std::nullopt);
    // The wait also ends for a render that failed, so shownFailed() is what tells failure from
    // success.
    ASSERT_TRUE(test::pagesShown(tour));
    EXPECT_TRUE(tour.shownFailed());
    EXPECT_EQ(tour.pageCount(), 0);
    tour.show(ExportLayout::record);
    EXPECT_EQ(tour.rendersStarted(), 1) << "a failed render is cached like any other";
    tour.end();
}

TEST_F(TourSteps, FinaleGoesToStepFourOnlyWhereThePersonsScreenCanTakeIt) {
    const auto refusing = [](test::RefusingAccess::How how) {
        AppModel::Services services;
        services.store = std::make_shared<test::RefusingAccess>(how);
        return services;
    };
    // The last field is the step expected after next() leaves the pages step. No value means that
    // the tour ends there.
    struct Case {
        const char* name;
        fs::path folder;
        AppModel::Services services;
        std::optional<Step> after;
    };
    // Refused access still leads to step four, just as a ready library does. A missing library or
    // an unrecognised failure ends the tour instead.
    const std::vector<Case> cases{
        {"ready", test::sampleLibrary(), {}, Step::yours},
        {"noAccess", test::sampleLibrary(), refusing(test::RefusingAccess::How::noAccess), Step::yours},
        {"missing", test::missingLibrary(), {}, std::nullopt},
        {"failed", test::sampleLibrary(), refusing(test::RefusingAccess::How::unrecognized), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaced before the Tour is made, so each tour finds the case's own main model when it
        // reaches its last steps.
        main = test::mainModel(c.folder, c.services);
        Tour tour(nullptr, test::tourServices(temporary.path()));
        tour.start();
        ASSERT_TRUE(test::sampleShown(tour));
        // Skips the export and its render, as the outcome depends on the main model and not on any
        // pages.
        tour.setStep(Step::pages);
        tour.next();
        EXPECT_EQ(tour.step(), c.after);
        EXPECT_EQ(tour.sample(), nullptr);
        tour.end();
    }
}

TEST_F(TourSteps, AReleasedSampleLivesToTheNextTurnOrGoesWithItsTour) {
    // A QPointer turns null when its object is deleted, so it can watch the model without keeping
    // it alive.
    QPointer<AppModel> sample;
    {
        Tour tour(nullptr, test::tourServices(temporary.path()));
        tour.start();
        ASSERT_TRUE(test::sampleShown(tour));
        sample = tour.sample();
        tour.end();
        EXPECT_FALSE(sample.isNull()) << "the replaced screens may still refer to it";
        test::spin(50);
        EXPECT_TRUE(sample.isNull());

        // The second run ends with no turn of the event loop before the Tour goes out of scope, so
        // here the model has to go with the tour itself.
        tour.start();
        ASSERT_TRUE(test::sampleShown(tour));
        sample = tour.sample();
        tour.end();
    }
    // A posted event that held the model would free it while the application
    // tears down its event lists, and hang there.
    EXPECT_TRUE(sample.isNull()) << "nothing outlives the tour";
}

// The window replaces the sample's screen later than the tour lets the sample
// go (a deferred deletion); until then its cards and thumbnails still reach
// into the model.
TEST_F(TourSteps, TheSamplesScreenKeepsItsModelUntilTheScreenIsGone) {
    Tour tour(nullptr, test::tourServices(temporary.path()));
    // Declared after the tour it refers to, so the window is destroyed first.
    MainWindow window(*main, tour);
    tour.start();
    ASSERT_TRUE(test::sampleShown(tour));
    ASSERT_TRUE(waitUntil([&] { return window.screen() == MainWindow::Screen::browser; }));
    QPointer<QWidget> screen = window.screenWidget();
    QPointer<AppModel> sample = tour.sample();
    tour.end();
    // The same spin frees a released sample that has no screen, as the test above shows. Here the
    // model must survive it.
    test::spin(50);
    ASSERT_FALSE(screen.isNull()) << "the old screen is deleted later";
    EXPECT_FALSE(sample.isNull()) << "its screen still refers to it";
    // Deleted by hand, with no event loop turn afterwards, to show that the model goes together
    // with the screen.
    delete screen.data();
    EXPECT_TRUE(sample.isNull());
}

TEST(TourStep, RawValuesAndTheirSteps) {
    // Runs one past both ends: 0 and 5 must give no step, while 1 to 4 must convert back to the
    // same number.
    for (int raw = 0; raw <= 5; ++raw) {
        const auto step = Tour::stepFromRaw(raw);
        EXPECT_EQ(step.has_value(), raw >= 1 && raw <= 4) << raw;
        if (step) {
            EXPECT_EQ(Tour::raw(*step), raw);
        }
    }
    EXPECT_EQ(Tour::raw(Tour::steps[1]), 2);
    EXPECT_EQ(Tour::count, 4);
}

}  // namespace
}  // namespace quirewell
