// The browser over the scripted sample library: the sidebar's rows and
// search, selection both ways, the detail pane's content and titles, the date
// range menu, the batch view, the footer and the short-history banner.

#include <QDateEdit>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/text/ExportText.h"
#include "Quirewell/detail/BatchView.h"
#include "Quirewell/detail/DetailPane.h"
#include "Quirewell/detail/RangeMenu.h"
#include "Quirewell/detail/ShortHistoryBanner.h"
#include "Quirewell/detail/TitleBlock.h"
#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/Popover.h"
#include "Quirewell/sidebar/Avatar.h"
#include "Quirewell/sidebar/ConversationDelegate.h"
#include "Quirewell/sidebar/ConversationList.h"
#include "Quirewell/sidebar/HistoryFooter.h"
#include "Quirewell/shared/ScreenFormats.h"
#include "Quirewell/sidebar/SidebarView.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/WindowTestSupport.h"
#include "Quirewell/tour/Tour.h"
#include "Quirewell/window/MainWindow.h"
#include "core/library/MessageThread.h"

namespace quirewell {
namespace {

using test::waitUntil;
using Kind = ConversationList::Kind;

// Drives the main window over a sample library and compares what the widgets show with the model's
// state. Browser builds the model and window together, looks up the sidebar and detail pane among
// the window's children and waits for the first thread, so a test begins with a conversation open.
// Tests then change one side, by click, key or model call, and check that the other follows. Rules
// that depend on plain data, such as avatars, subtitles, totals and the banner's due date, are
// also called directly with values made by hand.
struct Browser {
    Browser() : model(test::mainModel(test::sampleLibrary())), window(*model, tour) {
        window.show();
        sidebar = window.findChild<SidebarView*>();
        detail = window.findChild<DetailPane*>();
        waitUntil([&] { return model->thread() && !model->threadLoading(); });
    }
    const Conversation& named(const std::string& title) const {
        for (const Conversation& c : model->conversations())
            if (c.title(model->words()) == title) return c;
        // Records the failure without ending the test, because a function that returns a value
        // cannot use the ASSERT macros. A reference still has to be returned, so the first
        // conversation stands in, which needs a list that is not empty.
        ADD_FAILURE() << "no conversation " << title;
        return model->conversations().front();
    }
    std::vector<Kind> kinds() const {
        std::vector<Kind> result;
        for (int i = 0; i < sidebar->rows()->rowCount(); ++i) result.push_back(sidebar->rows()->row(i).kind);
        return result;
    }
    bool searched(const std::string& text) {
        model->setSearch(text);
        // Waits until the index is finished and present, then spins 300 ms for results that arrive
        // after it. The comma expression makes the spin part of the condition, so it is skipped
        // when the wait times out and the result is then false.
        return waitUntil([&] { return !model->indexingMessages() && model->librarySearch(); }) && (test::spin(300), true);
    }
    // Members are built in this order and destroyed in reverse. The window takes references to the
    // tour and the model, so both must stand before it.
    Tour tour;
    std::shared_ptr<AppModel> model;
    MainWindow window;
    SidebarView* sidebar = nullptr;
    DetailPane* detail = nullptr;
};

// Makes a conversation with no library behind it. The group flag is passed separately from the
// people, so a group with one participant can be built.
Conversation conversation(std::vector<Participant> people, bool group, std::optional<std::string> name = {}) {
    Conversation c;
    c.id = "chat:test";
    c.participants = std::move(people);
    c.isGroup = group;
    c.groupName = std::move(name);
    return c;
}

TEST(Sidebar, RowsForPeopleGroupsAndAddressesWithoutCards) {
    Browser browser;
    ASSERT_TRUE(browser.sidebar);
    const auto& conversations = browser.model->conversations();
    // One row per conversation also means that row i and conversation i can be compared directly
    // below.
    ASSERT_EQ(browser.sidebar->rows()->rowCount(), int(conversations.size())) << "no headers without a search";
    for (int i = 0; i < int(conversations.size()); ++i)
        EXPECT_EQ(browser.sidebar->rows()->data(browser.sidebar->rows()->index(i), Qt::DisplayRole).toString().toStdString(),
                  conversations[size_t(i)].title(browser.model->words()));

    EXPECT_EQ(Avatar::kind(browser.named("Orla Venn")), Avatar::Kind::initials);
    EXPECT_EQ(Avatar::initials(browser.named("Orla Venn")), "OV");
    EXPECT_EQ(Avatar::kind(browser.named("Weekend Hiking")), Avatar::Kind::group);
    EXPECT_EQ(Avatar::kind(browser.named("+1 (415) 555-0194")), Avatar::Kind::person) << "an address without a card";

    const Conversation unnamed = conversation({{"+14155550147", "Orla Venn"}, {"+16505550171", "Ilse Drummond"}}, true);
    EXPECT_EQ(Avatar::kind(unnamed), Avatar::Kind::group);
    EXPECT_EQ(Avatar::kind(conversation({{"+14155550147", "Orla Venn"}}, true)), Avatar::Kind::group)
        << "a group of one is still a group";
    // This group has no name of its own, so the title has to come from something else, and it must
    // not be blank.
    EXPECT_FALSE(unnamed.title(ExportText::english()).empty());

    // Gives -1 when no row matches, which the assertion below stops before it can be used as a row
    // number.
    const int orla = [&] {
        for (int i = 0; i < browser.sidebar->rows()->rowCount(); ++i)
            if (browser.sidebar->rows()->row(i).conversation.title(browser.model->words()) == "Orla Venn") return i;
        return -1;
    }();
    ASSERT_GE(orla, 0);
    EXPECT_EQ(ConversationDelegate::tooltip(*browser.sidebar->rows(), orla), "14 messages");
}

TEST(Sidebar, SearchShowsSectionsNoResultsAndFollowsTheModel) {
    Browser browser;
    QLineEdit* field = browser.sidebar->searchField();
    EXPECT_EQ(field->objectName(), "sidebarSearch");

    // A name that also appears in messages of other conversations.
    QTest::keyClicks(field, "Orla");
    // Checked before any wait, so it covers the typing alone and not the results.
    EXPECT_EQ(browser.model->search(), "Orla") << "typing reaches the model at once";
    // Sets the same text again; the call is made for its wait until the results are in.
    ASSERT_TRUE(browser.searched("Orla"));
    auto kinds = browser.kinds();
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.front(), Kind::header);
    EXPECT_EQ(browser.sidebar->rows()->row(0).header, "Conversations");
    // Collects ids across both sections. insert() reports false for an id already there, so a
    // conversation listed by name and again as a message hit fails the check.
    std::set<std::string> ids;
    for (int i = 0; i < browser.sidebar->rows()->rowCount(); ++i) {
        const auto& row = browser.sidebar->rows()->row(i);
        if (row.kind == Kind::conversation || row.kind == Kind::hit)
            EXPECT_TRUE(ids.insert(row.conversation.id).second) << "never listed in both sections";
    }

    // A word only messages hold.
    ASSERT_TRUE(browser.searched("deposit"));
    kinds = browser.kinds();
    ASSERT_GE(kinds.size(), 2u);
    // No title holds the word, so the Conversations section is left out with its header, and the
    // first hit is row 1.
    EXPECT_EQ(browser.sidebar->rows()->row(0).header, "Messages");
    EXPECT_EQ(kinds[1], Kind::hit);
    EXPECT_EQ(field->text(), "deposit") << "a search set on the model shows in the field";
    const auto& hit = *browser.sidebar->rows()->row(1).hit;
    EXPECT_FALSE(hit.snippet.highlights.empty());

    // Clicking a message hit selects its conversation and opens the hit there.
    QListView* list = browser.sidebar->list();
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the list
    // widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(browser.sidebar->rows()->index(1)).center());
    EXPECT_EQ(browser.model->selection(), std::set<std::string>{browser.sidebar->rows()->row(1).conversation.id});
    EXPECT_TRUE(browser.model->find().isShown()) << "the find bar aims at the hit";

    // A string that matches neither a title nor a message, so both sections come up empty.
    ASSERT_TRUE(browser.searched("zzqxv"));
    EXPECT_TRUE(browser.sidebar->rows()->showsNoResults());
    auto* noResults = browser.sidebar->findChild<QWidget*>("noResults");
    ASSERT_TRUE(noResults);
    EXPECT_TRUE(noResults->isVisible());
    EXPECT_EQ(noResults->findChild<QLabel*>("unavailableTitle")->text(), "No Results for “zzqxv”");

    ASSERT_TRUE(browser.searched("   "));
    // Equal counts also show that the section headers are gone again.
    EXPECT_EQ(browser.sidebar->rows()->rowCount(), int(browser.model->conversations().size())) << "blanks: no search";
    EXPECT_FALSE(noResults->isVisible());
}

TEST(Sidebar, SearchingRowWhileTheIndexIsBuilt) {
    Tour tour;
    auto model = test::mainModel(test::sampleLibrary(), {}, false);
    // The model is still loading here, so the gate closes the search queue before the index build
    // can run. It is held by pointer so that it can be opened in the middle of the test.
    auto gate = std::make_unique<test::Gate>(model->searchQueue());
    ASSERT_TRUE(waitUntil([&] { return model->state().kind == AppModel::State::Kind::ready; }));
    ASSERT_TRUE(model->indexingMessages());
    SidebarView sidebar(*model);
    model->setSearch("zzqxv");
    EXPECT_FALSE(sidebar.rows()->showsNoResults()) << "no verdict while indexing";
    // The placeholder is the only row: no title matches, and messages cannot be searched yet.
    ASSERT_EQ(sidebar.rows()->rowCount(), 1);
    EXPECT_EQ(sidebar.rows()->row(0).kind, Kind::searching);
    // A selectable placeholder could be picked like a conversation although it stands for none.
    EXPECT_FALSE(sidebar.rows()->flags(sidebar.rows()->index(0)) & Qt::ItemIsSelectable);
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return !model->indexingMessages(); }));
    // The search result may follow the end of indexing, so the verdict gets a moment to reach the
    // rows.
    test::spin(200);
    EXPECT_TRUE(sidebar.rows()->showsNoResults());
}

TEST(Sidebar, SelectionFollowsTheModelBothWays) {
    Browser browser;
    QListView* list = browser.sidebar->list();
    const auto& all = browser.model->conversations();
    auto selectedRows = [&] { return list->selectionModel()->selectedIndexes().size(); };
    EXPECT_EQ(selectedRows(), 1) << "the newest is selected";
    // From here the model leads and the list follows; further down the list leads and the model
    // follows.
    browser.model->setSelection({all[1].id, all[2].id});
    EXPECT_EQ(selectedRows(), 2);
    browser.model->setSelection({});
    EXPECT_EQ(selectedRows(), 0);

    // Changing the selection model stands for a click. ClearAndSelect replaces the selection, so
    // the model ends with just this id.
    list->selectionModel()->select(browser.sidebar->rows()->index(3), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(browser.model->selection(), std::set<std::string>{all[3].id});
    // Select adds to what is there, as a click with a modifier would, so the model must hold both
    // ids and not only the last.
    list->selectionModel()->select(browser.sidebar->rows()->index(4), QItemSelectionModel::Select);
    EXPECT_EQ(browser.model->selection(), (std::set<std::string>{all[3].id, all[4].id}));
}

TEST(Detail, ContentTitleAndExportForNoneOneAndSeveral) {
    Browser browser;
    const auto& all = browser.model->conversations();
    // Holds without a wait because Browser returns only after the first thread has arrived.
    EXPECT_EQ(browser.detail->content(), DetailPane::Content::transcript);
    EXPECT_EQ(browser.detail->title().toStdString(), all[0].title(browser.model->words()));
    EXPECT_EQ(browser.window.windowTitle().toStdString(), all[0].title(browser.model->words()));
    EXPECT_TRUE(browser.detail->subtitle().contains("14 messages"));
    EXPECT_TRUE(browser.detail->exportButton()->isEnabled());

    browser.model->setSelection({});
    EXPECT_EQ(browser.detail->content(), DetailPane::Content::empty);
    // With nothing selected the title falls back to the application's name.
    EXPECT_EQ(browser.detail->title(), "Quirewell");
    EXPECT_EQ(browser.detail->subtitle(), "");
    EXPECT_FALSE(browser.detail->exportButton()->isEnabled());

    browser.model->setSelection({all[0].id, all[1].id});
    EXPECT_EQ(browser.detail->content(), DetailPane::Content::batch);
    // The pane has no single thread to describe, so the title counts the selection and the
    // subtitle stays empty.
    EXPECT_EQ(browser.detail->title(), "2 Conversations");
    EXPECT_EQ(browser.detail->subtitle(), "");
    EXPECT_TRUE(browser.detail->exportButton()->isEnabled());
    browser.detail->exportButton()->click();
    EXPECT_TRUE(browser.model->showExport());
    // Lowers the flag the click raised, so the rest of the test runs without an export pending.
    browser.model->setShowExport(false);

    const Conversation& hiking = browser.named("Weekend Hiking");
    browser.model->setSelection({hiking.id});
    // Read before the event loop runs again, so the load cannot have been delivered yet. The batch
    // selection before it left no thread on screen.
    EXPECT_EQ(browser.detail->content(), DetailPane::Content::loading) << "a spinner until its thread arrives";
    ASSERT_TRUE(waitUntil([&] { return browser.detail->content() == DetailPane::Content::transcript; }));
    // Groups name their people ahead of the message count.
    EXPECT_TRUE(browser.detail->subtitle().startsWith("With Orla Venn, Ilse Drummond")) << browser.detail->subtitle().toStdString();
}

TEST(Detail, WindowTitleIsTheConversationsEvenWhenItsThreadArrivedFirst) {
    Tour tour;
    auto model = test::mainModel(test::sampleLibrary());
    // The thread is in before the window exists, so its signals have already gone by. The window
    // must read the title from the model when it is built.
    ASSERT_TRUE(waitUntil([&] { return model->thread() && !model->threadLoading(); }));
    MainWindow window(*model, tour);
    window.show();
    EXPECT_EQ(window.windowTitle().toStdString(), model->conversations()[0].title(model->words()));
}

// The environment and the installed catalog stay English; the words the core
// writes on screen follow the language the model was made with.
TEST(Detail, TheModelsLanguageReachesItsWidgetsNotTheEnvironments) {
    // The trailing underscore is needed because `and` is an operator keyword in C++.
    for (const auto& [language, and_] : std::vector<std::pair<std::string, std::string>>{{"es", " y "}, {"pt", " e "}}) {
        Tour tour;
        auto model = test::mainModel(test::sampleLibrary(), {.language = language});
        MainWindow window(*model, tour);
        window.show();
        ASSERT_TRUE(waitUntil([&] { return model->thread() && !model->threadLoading(); }));
        EXPECT_EQ(model->words().language.raw(), language);
        const auto& all = model->conversations();
        // Two titles are joined by the conjunction alone, which makes the language visible: " y "
        // for Spanish, " e " for Portuguese.
        model->setSelection({all[0].id, all[1].id});
        const std::string titles = window.findChild<QLabel*>("batchTitles")->text().toStdString();
        EXPECT_EQ(titles, all[0].title(model->words()) + and_ + all[1].title(model->words())) << language;
        // Guards against an English joiner slipping in from the environment's language.
        EXPECT_EQ(titles.find(" and "), std::string::npos) << titles;
    }
}

TEST(Detail, SubtitleNamesFourPeopleThenCountsTheRest) {
    const std::vector<Participant> people{{"+1", "Ana"}, {"+2", "Bo"}, {"+3", "Cy"}, {"+4", "Di"}, {"+5", "Ed"}};
    struct Case {
        size_t people;
        bool group;
        const char* start;
    };
    // Four names fit. With five people the fifth is replaced by a count, 5 - 4 = 1 more. A
    // conversation that is no group gets no names, since its title already says who it is with.
    for (const Case& c : std::vector<Case>{{4, true, "With Ana, Bo, Cy, and Di · 0 messages"},
                                           {5, true, "With Ana, Bo, Cy, Di, and 1 more · 0 messages"},
                                           {1, false, "0 messages"}}) {
        MessageThread thread;
        thread.conversation = conversation({people.begin(), people.begin() + long(c.people)}, c.group);
        EXPECT_EQ(TitleBlock::subtitle(thread, ExportText::english()), c.start);
    }
}

TEST(RangeMenu, PresetsCustomShowAndCancelWhichLeavesEverythingAsItWas) {
    Browser browser;
    RangeMenu* menu = browser.detail->rangeMenu();
    EXPECT_TRUE(menu->title().startsWith("Dates: All Time"));
    // Found by object name, so the lookup does not depend on the item's visible text.
    QAction* lastYear = menu->menu()->findChild<QAction*>("rangeChoice.lastYear");
    ASSERT_TRUE(lastYear);
    lastYear->trigger();
    EXPECT_EQ(browser.model->range(), RangeChoice::lastYear);
    EXPECT_EQ(menu->title(), "Dates: Last Year");

    // Copies taken before the popover opens, to compare with after Cancel.
    const Date start = browser.model->customStart(), end = browser.model->customEnd();
    menu->menu()->findChild<QAction*>("rangeChoice.custom")->trigger();
    ASSERT_TRUE(menu->customPopover());
    EXPECT_TRUE(menu->customPopover()->isVisible());
    EXPECT_EQ(browser.model->range(), RangeChoice::lastYear) << "opening the pickers changes nothing";
    EXPECT_TRUE(lastYear->isChecked());
    // From is later than To on purpose: on Cancel both are dropped, and the same pair is confirmed
    // further down.
    menu->fromPicker()->setDate(QDate(2026, 10, 20));
    menu->toPicker()->setDate(QDate(2026, 10, 1));
    menu->customPopover()->findChild<QPushButton*>("customCancel")->click();
    EXPECT_EQ(browser.model->range(), RangeChoice::lastYear);
    EXPECT_EQ(browser.model->customStart(), start) << "Cancel leaves the dates";
    EXPECT_EQ(browser.model->customEnd(), end);
    EXPECT_EQ(menu->title(), "Dates: Last Year");

    menu->openCustom();
    EXPECT_NE(menu->fromPicker()->date(), QDate(2026, 10, 20)) << "the pickers start from the model's dates again";
    menu->fromPicker()->setDate(QDate(2026, 10, 20));
    menu->toPicker()->setDate(QDate(2026, 10, 1));
    // Read before confirming, because the new range reloads the thread and the wait below needs a
    // starting point.
    const int64_t version = browser.model->threadVersion();
    // Return goes to the popover itself and must confirm the dates without a click on a button.
    QTest::keyClick(menu->customPopover(), Qt::Key_Return);
    EXPECT_FALSE(menu->customPopover()->isVisible());
    EXPECT_EQ(browser.model->range(), RangeChoice::custom);
    EXPECT_EQ(menu->title(), "Dates: Oct 20\u2009\u2013\u20091, 2026") << "From, then To, as chosen, the year once";
    ASSERT_TRUE(waitUntil([&] { return browser.model->threadVersion() > version && !browser.model->threadLoading(); }));
    const DateRange range = browser.model->dateRange();
    ASSERT_TRUE(range.start && range.end);
    // The title keeps the order in which the dates were picked, Oct 20 then 1, while the range
    // used for loading is sorted. Without the sorting it would end before it starts.
    EXPECT_LT(*range.start, *range.end) << "the earlier day starts the range";
}

TEST(BatchView, CountsTitlesAndTotals) {
    std::vector<Conversation> many;
    // P1 to P20 with 1000 messages each, so names and sums can be worked out by eye.
    for (int i = 1; i <= 20; ++i) {
        Conversation c = conversation({{"+" + std::to_string(i), "P" + std::to_string(i)}}, false);
        c.messageCount = 1000;
        many.push_back(c);
    }
    auto first = [&](size_t n) { return std::vector<Conversation>(many.begin(), many.begin() + long(n)); };
    EXPECT_EQ(BatchView::titles(first(2), ExportText::english()), "P1 and P2");
    // Eight is the most names written out. Nine give eight and "1 more", twenty give eight and 20
    // - 8 = "12 more".
    EXPECT_EQ(BatchView::titles(first(8), ExportText::english()), "P1, P2, P3, P4, P5, P6, P7, and P8");
    EXPECT_EQ(BatchView::titles(first(9), ExportText::english()), "P1, P2, P3, P4, P5, P6, P7, P8, and 1 more");
    EXPECT_EQ(BatchView::titles(first(20), ExportText::english()), "P1, P2, P3, P4, P5, P6, P7, P8, and 12 more");
    // The expected number goes through the same formatter as the view, so the thousands separator
    // matches on every locale. Three conversations make 3 x 1000 = 3000.
    const ScreenFormats& formats = ScreenFormats::current();
    // The range's title as the menu writes it; one message in the singular.
    EXPECT_EQ(BatchView::totals(first(3), "All Time"), formats.integer(3000) + " messages · All Time");
    std::vector<Conversation> single = first(1);
    single[0].messageCount = 1;
    EXPECT_EQ(BatchView::totals(single, "Mar 1 – 5, 2026"), "1 message · Mar 1 – 5, 2026");

    Browser browser;
    const auto& all = browser.model->conversations();
    // The third id belongs to no listed conversation, so three are selected but only two may be
    // counted in the heading and on the button.
    browser.model->setSelection({all[0].id, all[1].id, "person:gone"});
    auto* view = browser.window.findChild<BatchView*>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->findChild<QLabel*>("batchHeading")->text(), "2 conversations") << "unlisted ids are not counted";
    auto* button = view->findChild<QPushButton*>("batchExport");
    EXPECT_EQ(button->text(), "Export 2 Conversations…");
    // As the default button it also answers Return.
    EXPECT_TRUE(button->isDefault());
    button->click();
    EXPECT_TRUE(browser.model->showExport());
}

TEST(HistoryViews, FooterDateAndTheBannersFourHundredDayRuleWithHide) {
    const Date now = Date::fromUnixSeconds(1'800'000'000);
    const double limit = ShortHistoryBanner::shortHistorySeconds;
    // Two dates one second apart on either side of the limit. A history exactly as long as the
    // limit is not short; one second less is.
    const Date exactly = now.adding(-limit), younger = now.adding(-limit + 1);
    EXPECT_FALSE(ShortHistoryBanner::isDue(exactly, now, 0, false)) << "400 days is not short";
    EXPECT_TRUE(ShortHistoryBanner::isDue(younger, now, 0, false));
    // The last argument marks the sample and overrules a date that would otherwise be due.
    EXPECT_FALSE(ShortHistoryBanner::isDue(younger, now, 0, true)) << "never for the sample";
    // Without an oldest message there is no date to judge, so no banner is due.
    EXPECT_FALSE(ShortHistoryBanner::isDue(std::nullopt, now, 0, false));
    // The mark left by Hide is the oldest date plus one second, and the banner is due again only
    // for a date later than the mark. With the oldest at Y the mark is Y + 1: Y + 1 stays hidden,
    // Y + 2 shows again, and a day before Y stays hidden too.
    const double hidden = younger.unixSeconds() + 1;
    EXPECT_FALSE(ShortHistoryBanner::isDue(younger, now, hidden, false));
    EXPECT_FALSE(ShortHistoryBanner::isDue(younger.adding(-86400), now, hidden, false)) << "older messages arrived";
    EXPECT_FALSE(ShortHistoryBanner::isDue(younger.adding(1), now, hidden, false));
    EXPECT_TRUE(ShortHistoryBanner::isDue(younger.adding(2), now, hidden, false)) << "a shorter history again";

    Browser browser;
    auto* footer = browser.window.findChild<QLabel*>("historyFooterText");
    ASSERT_TRUE(footer);
    EXPECT_TRUE(footer->isVisible());
    EXPECT_EQ(footer->text(),
              "On this computer since " + ScreenFormats::current().abbreviatedDate(*browser.model->oldestMessage()));

    auto* oldBanner = browser.window.findChild<ShortHistoryBanner*>();
    ASSERT_TRUE(oldBanner);
    EXPECT_FALSE(oldBanner->isVisible()) << "the sample reaches back more than 400 days";

    // A mark left in the store from earlier would hide the banner before the test could see it.
    AppDefaults::store().remove(ShortHistoryBanner::seenKey);
    Tour tour;
    // A library with a short history, so the rule is due without changing the clock.
    auto young = test::mainModel(test::youngLibrary());
    MainWindow window(*young, tour);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return young->thread() && !young->threadLoading(); }));
    auto* banner = window.findChild<ShortHistoryBanner*>();
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(window.findChild<QLabel*>("shortHistoryText")->text(),
              "This computer has messages only since " + ScreenFormats::current().abbreviatedDate(*young->oldestMessage()) +
                  ".");
    window.findChild<QToolButton*>("shortHistoryHide")->click();
    EXPECT_FALSE(banner->isVisible());
    // The stored mark is the oldest date plus one second, the same form the rule was checked with
    // above.
    EXPECT_DOUBLE_EQ(AppDefaults::store().value(ShortHistoryBanner::seenKey).toDouble(),
                     young->oldestMessage()->unixSeconds() + 1);
    // A second window over the same model has to learn from the store that the banner was hidden.
    MainWindow again(*young, tour);
    again.show();
    test::spin(100);
    EXPECT_FALSE(again.findChild<ShortHistoryBanner*>()->isVisible()) << "stays hidden for this oldest date";
    EXPECT_TRUE(again.findChild<QLabel*>("historyFooterText")->isVisible()) << "the footer is unaffected";
    // The mark outlives the windows, so it is removed to keep it from reaching other tests.
    AppDefaults::store().remove(ShortHistoryBanner::seenKey);
}

TEST(HistoryViews, TheFooterNeverCutsItsDateAndPutsTheLinkUnderItWhereItMustWrap) {
    Browser browser;
    // A footer of its own, outside the window's layout, so the test can set its width freely.
    HistoryFooter footer(*browser.model);
    auto* text = footer.findChild<QLabel*>("historyFooterText");
    auto* link = footer.findChild<QPushButton*>("historyFooterHelp");
    ASSERT_TRUE(text && link);
    footer.show();
    // Wide enough for the sentence alone, not for the sentence and the link.
    const int narrow = 14 + text->sizeHint().width() + 14 + 10;
    // At 700 both parts fit on one line. If the sentence were 200 wide, the narrow case would be
    // 14 + 200 + 14 + 10 = 238, enough for the sentence but with too little left beside it for the
    // link.
    for (const int width : {700, narrow}) {
        footer.resize(width, 100);
        // The layout may settle only when events are processed, so the positions are read after a
        // short spin.
        test::spin(20);
        SCOPED_TRACE(width);
        // A label narrower than its size hint would cut the text.
        EXPECT_GE(text->width(), text->sizeHint().width()) << "the sentence is whole";
        EXPECT_LE(link->geometry().right(), footer.width()) << "the link is whole";
        EXPECT_LE(link->geometry().bottom(), footer.height());
        // Equal centers mean one line. In the narrow case the link must start no higher than the
        // sentence's bottom edge, so the two cannot overlap.
        if (width == 700)
            EXPECT_EQ(link->geometry().center().y(), text->geometry().center().y()) << "side by side";
        else
            EXPECT_GE(link->geometry().top(), text->geometry().bottom()) << "under the sentence";
    }
}

}  // namespace
}  // namespace quirewell
