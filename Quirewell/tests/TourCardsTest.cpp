// The coach cards in the window over a real sample: which card shows at each
// step, where it sits and what its pointer aims at, that it moves nothing under
// it and makes no layout complaint, the probes on screen, the
// export sheet's own card and its road into the tour's pages, and probes that
// two cards share.

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

#include "Quirewell/detail/DetailPane.h"
#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/sheets/ExportSheet.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/TourTestSupport.h"
#include "Quirewell/tests/support/WindowTestSupport.h"
#include "Quirewell/tour/CoachButtonLabel.h"
#include "Quirewell/tour/CoachCard.h"
#include "Quirewell/tour/TourCards.h"
#include "Quirewell/tour/TourProbe.h"
#include "Quirewell/window/MainWindow.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using Step = Tour::Step;
using test::waitUntil;

// Drives the coach cards through a real MainWindow and Tour, mostly by clicks and keys, and checks
// each step from two sides: the CoachCard widgets that are visible and the set of names TourProbe
// holds. The tour's step is checked right after the click or key that changes it, while a card
// that must appear is waited for. Cards and sheets are looked up again after each change. The
// fixture opens its tests on the sample step; the access screen test builds its own window, and
// the last two tests put bare cards on a plain widget without a tour.
std::set<std::string> probes(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

// The card of that step shown somewhere under `root`; none when hidden.
CoachCard* shownCard(QWidget& root, Step step) {
    // The pane's card and the export sheet's card carry the same object name, so the name alone
    // does not decide: visibility and a narrow `root` do. isVisible() is also false when a parent
    // is hidden, so a card on a hidden page is passed over.
    for (auto* card : root.findChildren<CoachCard*>(QString("tour-step-%1").arg(Tour::raw(step))))
        if (card->isVisible()) return card;
    return nullptr;
}

// The detail pane a card sits in.
DetailPane* paneOf(QWidget* card) {
    // Climbs from the card itself to the top-level widget, whose parent is null. A card outside a
    // pane therefore gives null, which callers check before they use the result.
    for (QWidget* up = card; up; up = up->parentWidget())
        if (auto* pane = qobject_cast<DetailPane*>(up)) return pane;
    return nullptr;
}

// Qt gives window shortcuts to the active window only, so tests call this before they send Escape.
// The ASSERT leaves just this helper when it fails; the calling test goes on.
void activate(QWidget& window) {
    window.activateWindow();
    window.raise();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Whether the card's pointer tip lies over the target's width, in window terms.
bool aimsAt(const CoachCard& card, const QWidget& target) {
    // Each x is taken relative to its own window, so the comparison means something only when card
    // and target share one. The right edge is exclusive: for a target at 100 that is 80 wide, tips
    // from 100 to 179 pass and 180 fails.
    const int tip = card.mapTo(card.window(), QPoint(card.pointerTipX(), 0)).x();
    const int left = target.mapTo(target.window(), QPoint(0, 0)).x();
    return tip >= left && tip < left + target.width();
}

// Starts each test with the sample loaded and its card on screen. A fatal failure in SetUp skips
// the test body, so the bodies need not check for the first card; TearDown runs even then.
class TourCardsInTheWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(1100, 720);
        window.show();
        tour.start();
        ASSERT_TRUE(test::sampleShown(tour));
        ASSERT_TRUE(waitUntil([&] { return shownCard(window, Step::sample) != nullptr; }));
    }
    void TearDown() override { tour.end(); }

    // Gives null once the sheet is closed or hidden, which is what the tests wait for. Call it
    // anew instead of keeping the pointer, since a closed sheet gets deleted.
    ExportSheet* sheet() const {
        for (auto* sheet : window.findChildren<ExportSheet*>())
            if (sheet->isVisible()) return sheet;
        return nullptr;
    }

    // The order of these members matters. The window refers to the model and the tour, and the
    // tour works in the temporary folder; members are destroyed from the last to the first, so
    // each goes before what it uses.
    test::TempDir temporary{"quirewell-tour-cards"};
    std::shared_ptr<AppModel> main = test::mainModel(test::sampleLibrary());
    Tour tour{nullptr, test::tourServices(temporary.path())};
    MainWindow window{*main, tour};
};

// One walk through sample, export, pages and yours. Each part starts from the state the part
// before it left, so the parts cannot be reordered.
TEST_F(TourCardsInTheWindow, EachStepShowsItsCardWhereItPointsAndOnlyItsProbe) {
    CoachCard* first = shownCard(window, Step::sample);
    QWidget* sidebar = first->parentWidget();
    EXPECT_EQ(sidebar->objectName(), "sidebar");
    auto* list = sidebar->findChild<QListView*>("conversationList");
    // visualRect() answers in the viewport's coordinates, hence the mapping to the sidebar, where
    // the card's own position is counted. QRect::bottom() is the last row inside, so one more is
    // the first free one: a row from 0 to 59 gives 60, and the card may start at 60, 61 or 62.
    const QRect row = list->visualRect(list->model()->index(0, 0));
    const int rowBottom = list->viewport()->mapTo(sidebar, QPoint(0, row.bottom() + 1)).y();
    EXPECT_EQ(first->x(), 12);
    EXPECT_GE(first->y(), rowBottom) << "below the row it points at, not over it";
    EXPECT_LE(first->y(), rowBottom + 2);
    EXPECT_EQ(TourProbe::cards(), probes({"1"}));

    auto* transcript = window.findChild<QWidget*>("transcript");
    ASSERT_NE(transcript, nullptr);
    // Taken before the pane's card appears, to be compared once it is up; a card that took part in
    // the layout would push the transcript down.
    const QPoint transcriptAt = transcript->mapTo(&window, QPoint());

    QTest::mouseClick(first->nextButton(), Qt::LeftButton);
    ASSERT_EQ(tour.step(), Step::export_);
    ASSERT_TRUE(waitUntil([&] { return shownCard(window, Step::export_) != nullptr; }));
    CoachCard* second = shownCard(window, Step::export_);
    DetailPane* detail = paneOf(second);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(aimsAt(*second, *detail->exportButton())) << "the pointer is under Export";
    EXPECT_GT(second->mapTo(&window, QPoint()).y(), detail->exportButton()->mapTo(&window, QPoint()).y());
    // Stricter than the check before it: the card has to start at or below the toolbar's lower
    // edge, not just lower than the top of the button.
    EXPECT_GE(second->mapTo(&window, QPoint()).y(),
              detail->toolbar()->mapTo(&window, QPoint(0, detail->toolbar()->height())).y());
    EXPECT_EQ(transcript->mapTo(&window, QPoint()), transcriptAt) << "the card floats; the transcript stays put";
    // `first` is read after its step is over, so the test relies on the sidebar hiding its card
    // and not deleting it.
    EXPECT_EQ(first->isVisible(), false);
    EXPECT_EQ(TourProbe::cards(), probes({"2"}));

    QTest::mouseClick(detail->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
    EXPECT_EQ(tour.step(), Step::export_) << "the sample's Export only opens the sheet";
    ASSERT_TRUE(waitUntil([&] { return shownCard(*sheet(), Step::export_) != nullptr; }));
    CoachCard* inSheet = shownCard(*sheet(), Step::export_);
    auto* start = sheet()->findChild<QPushButton*>("export-start");
    EXPECT_TRUE(aimsAt(*inSheet, *start)) << "the sheet's card points down at its Export";
    EXPECT_LT(inSheet->mapTo(sheet(), QPoint()).y(), start->mapTo(sheet(), QPoint()).y());
    EXPECT_EQ(inSheet->textLabel()->text(), TourCards::exportSheetText(ExportLayout::book));
    EXPECT_EQ(TourProbe::cards(), probes({"2-sheet"})) << "the pane's card hides while the sheet is open";

    // Read before the click and compared only after the pages are made, so that a write at any
    // point of the tour's export would show.
    const std::string lastLayout = AppDefaults::store().string("lastLayout");
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(tour.step(), Step::pages) << "the sample's export goes to the tour's pages";
    EXPECT_EQ(tour.shown(), ExportLayout::book);
    ASSERT_TRUE(waitUntil([&] { return !sheet(); })) << "the tour closed the sheet";
    ASSERT_TRUE(waitUntil([&] { return TourProbe::cards() == probes({"3"}); }));
    EXPECT_TRUE(test::pagesShown(tour));
    EXPECT_EQ(AppDefaults::store().string("lastLayout"), lastLayout) << "nothing of a real export";

    tour.next();
    ASSERT_EQ(tour.step(), Step::yours);
    ASSERT_TRUE(waitUntil([&] { return shownCard(window, Step::yours) != nullptr; }));
    CoachCard* last = shownCard(window, Step::yours);
    DetailPane* ownDetail = paneOf(last);
    ASSERT_NE(ownDetail, nullptr);
    EXPECT_NE(ownDetail, detail) << "over the person's own conversations";
    EXPECT_TRUE(aimsAt(*last, *ownDetail->exportButton()));
    EXPECT_EQ(TourProbe::cards(), probes({"4"}));
    // On the last step the Next button ends the tour, so TearDown calls end() on a tour that has
    // already ended.
    QTest::mouseClick(last->nextButton(), Qt::LeftButton);
    EXPECT_EQ(tour.step(), std::nullopt);
    EXPECT_TRUE(TourProbe::cards().empty());
}

// Opens the sheet through the sample's model, without the pane's button, and leaves it in two
// ways: Escape, which keeps the step, and Skip Tour, which ends the tour.
TEST_F(TourCardsInTheWindow, TheSheetCardFollowsTheLayoutAndEscapeLeavesTheTourAlone) {
    tour.sample()->setShowExport(true);
    ASSERT_TRUE(waitUntil([&] { return sheet() && shownCard(*sheet(), Step::export_); }));
    sheet()->pick(ExportLayout::record);
    // Picking a layout can put another card in place of the one before, so the card is looked up
    // again and not kept from before pick().
    ASSERT_TRUE(waitUntil([&] { return shownCard(*sheet(), Step::export_) != nullptr; }));
    EXPECT_EQ(shownCard(*sheet(), Step::export_)->textLabel()->text(),
              TourCards::exportSheetText(ExportLayout::record));
    EXPECT_EQ(TourProbe::cards(), probes({"2-sheet"})) << "the old page's card took its probe along";

    activate(*sheet());
    QTest::keyClick(sheet(), Qt::Key_Escape);
    // Looks for sheets of any visibility, unlike sheet(): one that was hidden but never deleted
    // would fail here.
    ASSERT_TRUE(waitUntil([&] { return window.findChildren<ExportSheet*>().empty(); })) << "closed and gone";
    EXPECT_EQ(tour.step(), Step::export_) << "Escape cancels the sheet, not the tour";
    EXPECT_FALSE(tour.sample()->showExport());
    ASSERT_TRUE(waitUntil([&] { return shownCard(window, Step::export_) != nullptr; })) << "the pane's card is back";

    tour.sample()->setShowExport(true);
    ASSERT_TRUE(waitUntil([&] { return sheet() && shownCard(*sheet(), Step::export_); }));
    QTest::mouseClick(shownCard(*sheet(), Step::export_)->skipButton(), Qt::LeftButton);
    EXPECT_EQ(tour.step(), std::nullopt) << "Skip Tour in the sheet ends the tour";
    EXPECT_TRUE(waitUntil([&] { return !sheet(); })) << "and closes the sample's sheet";
}

// Needs its own model, whose store refuses access, so the fixture does not fit. The tour is never
// started: setStep() goes straight to the last step, with no sample behind it.
TEST(TourCardsOverTheAccessScreen, StepFourSitsAboveTheStepsAndGotItBringsBackTheLink) {
    AppModel::Services services;
    services.store = std::make_shared<test::RefusingAccess>(test::RefusingAccess::How::noAccess);
    auto main = test::mainModel(test::sampleLibrary(), services);
    test::TempDir temporary("quirewell-tour-cards");
    Tour tour(nullptr, test::tourServices(temporary.path()));
    MainWindow window(*main, tour);
    window.resize(1000, 760);
    window.show();
    auto* link = window.findChild<QPushButton*>("sampleLink");
    // The null check lets a missing link end as a failed wait, before the code below dereferences
    // it.
    ASSERT_TRUE(waitUntil([&] { return link && link->isVisible(); }));
    EXPECT_TRUE(TourProbe::accessScreen);
    EXPECT_EQ(shownCard(window, Step::yours), nullptr);

    tour.setStep(Step::yours);
    ASSERT_TRUE(waitUntil([&] { return shownCard(window, Step::yours) != nullptr; }));
    CoachCard* card = shownCard(window, Step::yours);
    EXPECT_EQ(card->skipButton(), nullptr) << "no Skip Tour on the last step";
    auto* explanation = window.findChild<QWidget*>("accessExplanation");
    auto* openFolder = window.findChild<QWidget*>("openFolder");
    const int top = card->mapTo(&window, QPoint()).y();
    // The right side is the last pixel row of the explanation. With the explanation at 100 and 40
    // high that row is 139, so a card from 140 on passes. The next check leaves at least one free
    // row between the card and the folder button.
    EXPECT_GT(top, explanation->mapTo(&window, QPoint()).y() + explanation->height() - 1);
    EXPECT_LT(top + card->height(), openFolder->mapTo(&window, QPoint()).y()) << "above the steps it points at";
    EXPECT_FALSE(link->isVisible());
    EXPECT_EQ(TourProbe::cards(), probes({"4"}));

    activate(window);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(tour.step(), std::nullopt) << "Escape is Got it";
    EXPECT_TRUE(waitUntil([&] { return link->isVisible(); }));
    EXPECT_TRUE(TourProbe::cards().empty());
}

// Qt's warnings while `run` runs.
QStringList warningsDuring(const std::function<void()>& run) {
    // Qt takes a plain function as message handler, so the lambda cannot capture and reaches the
    // list through this static pointer.
    static QStringList* seen = nullptr;
    QStringList caught;
    seen = &caught;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            // Only warnings are kept. Other messages logged during the run are dropped, because
            // the earlier handler is not called.
            if (type == QtWarningMsg && seen) *seen << text;
        });
    run();
    // The earlier handler goes back before `caught` leaves scope, so no late message is written to
    // a dead list.
    qInstallMessageHandler(previous);
    seen = nullptr;
    return caught;
}

// The card is made empty, gets its words while still hidden, and is shown last, so its height has
// to follow the text.
TEST(CoachCard, ACardMadeBeforeItsWordsHasAHeightAndItsWordsFitLater) {
    const QStringList warnings = warningsDuring([] {
        QWidget screen;
        CoachCard::Content content;  // no words yet, as the sidebar's card is made
        content.width = 262;
        content.onSkip = [] {};
        auto* card = new CoachCard(content, &screen);
        EXPECT_GT(card->height(), 0);
        card->setText(TourCards::sidebarText(true));
        screen.show();
        test::spin(50);
        const QLabel* words = card->textLabel();
        // Compares the label's real height with what its text needs at its real width; a height
        // left over from the empty text would be too small.
        EXPECT_GE(words->height(), words->heightForWidth(words->width())) << "the words are not cut";
    });
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}

// `one` and `other` share probe 4, which shows while at least one of them is visible. Hiding `one`
// leaves `other`; deleting `other` leaves none; showing `one` brings the probe back.
TEST(TourProbe, TwoCardsOnOneProbeKeepItUntilTheLastGoes) {
    QWidget screen;
    CoachCard::Content content;
    content.step = Step::yours;
    auto* one = new CoachCard(content, &screen);
    auto* other = new CoachCard(content, &screen);
    // This field alone changes the probe's name from 4 to 4-sheet. The two cards made earlier must
    // keep their own name although the same `content` is changed afterwards.
    content.escapeSkips = false;
    auto* inSheet = new CoachCard(content, &screen);
    screen.show();
    EXPECT_EQ(TourProbe::cards(), probes({"4", "4-sheet"}));
    one->hide();
    EXPECT_TRUE(TourProbe::shows("4")) << "the other card still shows it";
    // Deleted while still visible, so the card has to give up its probe without a hide() from the
    // test. Deleting a child also takes it off the parent, so `screen` will not delete it again.
    delete other;
    EXPECT_FALSE(TourProbe::shows("4"));
    one->show();
    EXPECT_TRUE(TourProbe::shows("4"));
    screen.hide();
    EXPECT_TRUE(TourProbe::cards().empty()) << "hiding the screen hides its cards";
    (void)inSheet;
}

}  // namespace
}  // namespace quirewell
