// The tour's pages step on screen: its captions and page heights, the strip
// while a layout is made, when its pages come and when they could not be
// made, the Book and Record switch, and its keys.

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "Quirewell/shared/Label.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/TourTestSupport.h"
#include "Quirewell/tests/support/WindowTestSupport.h"
#include "Quirewell/tour/CoachButtonLabel.h"
#include "Quirewell/tour/TourPagesView.h"
#include "Quirewell/tour/TourProbe.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using Step = Tour::Step;
using test::waitUntil;

// Checks the view's two static functions with plain numbers, then the view itself on screen over a
// tour with a loaded sample. The tour drives the view: export_() picks a layout, and the strip
// holds a waiting item until it holds the pages or a failure item. Pages take time to make, so
// tests wait first for the tour to finish and then for the strip to catch up. What the strip shows
// is compared by object names.
TEST(TourPagesView, CaptionsByPageCountAndPagesShown) {
    struct Case {
        int pageCount;
        int shown;
        QString caption;
    };
    // No caption up to one page, as there is nothing to scroll to. Equal numbers promise all the
    // pages, and fewer shown than counted names how many. Zero shown of seven has no wording of
    // its own and takes that same sentence.
    const std::vector<Case> cases{
        {0, 0, ""},
        {1, 1, ""},
        {2, 2, "2 pages · scroll sideways to see them all"},
        {4, 4, "4 pages · scroll sideways to see them all"},
        {9, 6, "9 pages · the first 6 shown here · scroll sideways"},
        {7, 0, "7 pages · the first 0 shown here · scroll sideways"},
    };
    for (const Case& c : cases) EXPECT_EQ(TourPagesView::caption(c.pageCount, c.shown), c.caption) << c.pageCount;
}

TEST(TourPagesView, PageHeightLeavesTheStripMarginsAndNeverGoesBelowTheSmallest) {
    // The strip keeps 44 for its margins: 700 - 44 is 656 and 285 - 44 is 241. At 284 the result
    // is exactly the smallest height, 240; a strip of 200 would give 156 and is raised to 240.
    const std::vector<std::pair<int, int>> cases{{700, 656}, {285, 241}, {284, 240}, {200, 240}, {0, 240}};
    for (auto [strip, page] : cases) EXPECT_EQ(TourPagesView::pageHeight(strip), page) << strip;
}

// There is no main window here. Each test makes its own view as a local, so the view is gone
// before TearDown ends the tour it refers to.
class TourPagesOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        tour.start();
        ASSERT_TRUE(test::sampleShown(tour));
    }
    void TearDown() override { tour.end(); }

    // The strip's widgets by object name, pages as "tour-page-N".
    QStringList strip(const TourPagesView& view) const {
        // Keeps the order of the strip, so comparing with a list of one name also proves that
        // nothing else is in it.
        QStringList names;
        for (QWidget* item : view.stripItems()) names << item->objectName();
        return names;
    }
    void show(TourPagesView& view, QSize size) {
        view.resize(size);
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    }

    test::TempDir temporary{"quirewell-tour-pages-view"};
    std::shared_ptr<AppModel> main = test::mainModel(test::sampleLibrary());
    Tour tour{nullptr, test::tourServices(temporary.path())};
};

TEST_F(TourPagesOnScreen, PagesReplaceTheSpinnerAndTheSwitchWaitsForANewLayout) {
    // The export starts before the view exists, so the view has to pick up the tour's present
    // state and not only later changes.
    tour.export_(ExportLayout::book, std::nullopt, std::nullopt);
    TourPagesView view(tour);
    show(view, {1000, 700});
    EXPECT_EQ(strip(view), QStringList{"tourPagesWaiting"});
    EXPECT_FALSE(view.captionLabel()->isVisible());
    EXPECT_TRUE(TourProbe::shows("3"));
    EXPECT_EQ(view.strip()->objectName(), "tour-pages");

    ASSERT_TRUE(test::pagesShown(tour));
    ASSERT_TRUE(waitUntil([&] { return strip(view).first() == "tour-page-1"; }));
    QStringList pages;
    for (const TourPage& page : tour.pages()) pages << QString("tour-page-%1").arg(page.id);
    EXPECT_EQ(strip(view), pages);
    const int height = TourPagesView::pageHeight(view.strip()->viewport()->height());
    for (QWidget* page : view.stripItems()) {
        EXPECT_EQ(page->height(), height);
        // Each page is held against the proportions of the first image, which works as long as the
        // sample's pages share one paper size.
        EXPECT_NEAR(double(page->width()) / height, double(tour.pages()[0].image.width()) / TourPage::height, 0.01);
    }
    EXPECT_EQ(view.stripItems()[0]->accessibleName(), "Page 1");
    EXPECT_EQ(view.captionLabel()->isVisible(), tour.pageCount() >= 2);
    EXPECT_EQ(view.captionLabel()->text(), TourPagesView::caption(tour.pageCount(), int(tour.pages().size())));
    EXPECT_TRUE(view.bookButton()->isSelected());
    EXPECT_FALSE(view.recordButton()->isSelected());
    const QString bookLine = view.line()->text();

    QTest::mouseClick(view.recordButton(), Qt::LeftButton);
    EXPECT_TRUE(view.recordButton()->isSelected()) << "selected at once";
    EXPECT_FALSE(view.bookButton()->isSelected());
    EXPECT_NE(view.line()->text(), bookLine);
    // No wait since the click: the book's pages must have left the strip by the time the click
    // returns.
    EXPECT_EQ(strip(view), QStringList{"tourPagesWaiting"}) << "record was never made";
    ASSERT_TRUE(test::pagesShown(tour));
    ASSERT_TRUE(waitUntil([&] { return strip(view).first() == "tour-page-1"; }));

    QTest::mouseClick(view.bookButton(), Qt::LeftButton);
    // Again no wait. Pages made anew would leave the waiting item here, so finding a page at once
    // shows that the earlier ones were kept.
    EXPECT_EQ(strip(view).first(), "tour-page-1") << "book comes from the cache";
    EXPECT_EQ(view.line()->text(), bookLine);
}

TEST_F(TourPagesOnScreen, ALowWindowKeepsTheSmallestPageAndScrolls) {
    tour.export_(ExportLayout::book, std::nullopt, std::nullopt);
    ASSERT_TRUE(test::pagesShown(tour));
    TourPagesView view(tour);
    show(view, {700, 330});
    // Guards the premise of the test: 284 is the smallest page plus the margins, so only below it
    // is the minimum height really in force.
    ASSERT_LT(view.strip()->viewport()->height(), 284);
    for (QWidget* item : view.stripItems()) EXPECT_EQ(item->height(), 240);
    EXPECT_GT(view.strip()->horizontalScrollBar()->maximum(), 0) << "the pages go on past the visible strip";
}

TEST_F(TourPagesOnScreen, PagesThatCouldNotBeMadeSaySoAndTheKeysStillWork) {
    // A folder that is not empty takes the place of the book's output file, so the PDF cannot be
    // written there. It has to exist before export_() runs.
    fs::create_directories(*tour.folder() / "Tour-book.pdf" / "in the way");
    tour.export_(ExportLayout::book, std::nullopt, std::nullopt);
    TourPagesView view(tour);
    show(view, {1000, 700});
    // A layout that failed counts as finished too; otherwise this wait would run out.
    ASSERT_TRUE(test::pagesShown(tour));
    ASSERT_TRUE(waitUntil([&] { return strip(view) == QStringList{"tourPagesFailed"}; }));
    EXPECT_FALSE(view.captionLabel()->isVisible());
    EXPECT_NE(view.stripItems()[0]->findChild<QLabel*>(), nullptr);

    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(tour.step(), Step::yours) << "Return runs Next";
    // Return has moved the tour on, so the step is set back for Escape to be tried from the pages.
    tour.setStep(Step::pages);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(tour.step(), std::nullopt) << "Escape skips the tour";
    view.hide();
    EXPECT_FALSE(TourProbe::shows("3"));
}

}  // namespace
}  // namespace quirewell
