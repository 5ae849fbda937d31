// The cover photo's state: which pictures a thread offers and in what order,
// the three choices (automatic, no photo, one picture) and how a pick, the
// automatic search and a reload move between them, the row's caption and the
// marked tile, the grid's height, and a long grid opening at the choice.

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "Quirewell/sheets/CoverChoices.h"
#include "Quirewell/sheets/CoverRow.h"
#include "Quirewell/sheets/CoverTile.h"
#include "Quirewell/shared/ScreenFormats.h"
#include "Quirewell/tests/support/ThreadMaker.h"

namespace quirewell {
namespace {

Attachment picture(const std::string& guid, bool available = true, AttachmentKind kind = AttachmentKind::image,
                   bool sticker = false) {
    Attachment file;
    file.guid = guid;
    file.name = guid + ".jpg";
    file.kind = kind;
    file.isAvailable = available;
    file.isSticker = sticker;
    return file;
}

// Three messages, oldest first: "old" (a picture), "mid" (nothing for the
// cover: a missing picture and a video), "new" (two pictures and a sticker).
MessageThread threeMessages() {
    MessageThread thread = test::makeThread({{1, 1000, "me", "a"}, {2, 2000, "+1", "b"}, {3, 3000, "me", "c"}});
    thread.messages[0].attachments = {picture("old")};
    thread.messages[1].attachments = {picture("gone", false), picture("film", true, AttachmentKind::video)};
    thread.messages[2].attachments = {picture("new-1"), picture("new-2"), picture("sticker", true,
                                                                                  AttachmentKind::image, true)};
    return thread;
}

std::vector<std::string> guids(const std::vector<CoverChoice>& choices) {
    std::vector<std::string> result;
    for (const auto& choice : choices) result.push_back(choice.attachment.guid);
    return result;
}

TEST(CoverChoices, TheThreadsImagesNewestFirstOnlyAvailableOnesStickersIncluded) {
    const auto choices = CoverState::offered(threeMessages());
    EXPECT_EQ(guids(choices), (std::vector<std::string>{"sticker", "new-2", "new-1", "old"}));
    EXPECT_EQ(choices[0].date.unixSeconds(), Date{3000}.unixSeconds()) << "the date of the message";
    EXPECT_EQ(choices[3].date.unixSeconds(), Date{1000}.unixSeconds());
}

TEST(CoverChoices, PicksTheSearchAndReloadsMoveBetweenTheThreeStates) {
    const MessageThread thread = threeMessages();
    CoverState state;
    state.load(&thread);
    EXPECT_TRUE(state.loading()) << "automatic, and nothing found yet";
    EXPECT_EQ(state.selectedId(), "") << "no tile is marked while searching";
    EXPECT_EQ(state.shown(), std::nullopt);

    state.found(picture("new-2"));
    EXPECT_FALSE(state.loading());
    EXPECT_EQ(state.selectedId(), "new-2");
    EXPECT_EQ(state.chosen(), std::nullopt);

    const auto& choices = state.choices();
    struct Pick {
        const CoverChoice* choice;
        std::optional<std::string> cover;
        QString selected;
    };
    for (const Pick& pick : std::vector<Pick>{{&choices[3], "old", "old"},
                                              {&choices[1], std::nullopt, "new-2"},  // the automatic photo
                                              {nullptr, "none", "none"},
                                              {&choices[2], "new-1", "new-1"}}) {
        state.pick(pick.choice);
        EXPECT_EQ(state.cover(), pick.cover);
        EXPECT_EQ(state.chosen(), pick.cover);
        EXPECT_EQ(state.selectedId(), pick.selected);
    }

    // The search finding the chosen photo makes the choice automatic again.
    state.found(picture("new-1"));
    EXPECT_EQ(state.cover(), std::nullopt);

    // A chosen picture that drops out of a reload reverts to automatic; "none" survives.
    MessageThread narrower = thread;
    narrower.messages.erase(narrower.messages.begin());
    state.pick(&state.choices()[3]);
    ASSERT_EQ(state.cover(), "old");
    state.load(&narrower);
    EXPECT_EQ(state.cover(), std::nullopt);
    state.pick(nullptr);
    MessageThread empty = test::makeThread({{9, 9000, "me", "just text"}});
    state.load(&empty);
    EXPECT_EQ(state.cover(), "none");
    EXPECT_EQ(state.chosen(), "none");
    EXPECT_TRUE(state.choices().empty());
}

TEST(CoverChoices, CaptionForEachState) {
    const MessageThread thread = threeMessages();
    CoverState state;
    state.load(&thread);
    EXPECT_EQ(state.line(), "The cover shows the newest photo of the conversation that isn't a screenshot.");
    state.pick(nullptr);
    EXPECT_EQ(state.line(), "The cover shows only the title and the dates.");
    state.pick(&state.choices()[3]);
    EXPECT_EQ(state.line(), "The cover shows the photo you chose, from " +
                                ScreenFormats::current().longDate(Date{1000}) + ".");
    EXPECT_FALSE(state.line().contains(ScreenFormats::current().shortTime(Date{1000}))) << "the date only";
    EXPECT_EQ(CoverState::tooltip(state.choices()[3]), ScreenFormats::current().longDateShortTime(Date{1000}));
}

TEST(CoverChoices, KeyFollowsTheConversationItsRangeAndItsSize) {
    EXPECT_EQ(CoverState::key(nullptr), "");
    const MessageThread thread = threeMessages();
    MessageThread later = thread;
    later.range.start = Date{500};
    MessageThread shorter = thread;
    shorter.messages.pop_back();
    const QString key = CoverState::key(&thread);
    EXPECT_EQ(key, CoverState::key(&thread));
    EXPECT_NE(key, CoverState::key(&later));
    EXPECT_NE(key, CoverState::key(&shorter));
}

TEST(CoverChoices, GridHeightFitsTheRowsUpToFourAndAHalf) {
    for (const auto& [pictures, height] : std::vector<std::pair<size_t, int>>{{0, 86}, {4, 86}, {5, 166}, {9, 166},
                                                                             {14, 246}, {19, 326}, {20, 360},
                                                                             {500, 360}})
        EXPECT_EQ(CoverState::gridHeight(pictures), height) << pictures << " pictures";
}

// Pictures without files: their tiles stay grey, which is all the grid needs here.
TEST(CoverGrid, ALongGridScrollsTheChosenTileToTheMiddle) {
    std::vector<test::Line> lines;
    for (int i = 0; i < 60; ++i) lines.push_back({i + 1, 1000.0 * i, "me", ""});
    MessageThread thread = test::makeThread(lines);
    for (int i = 0; i < 60; ++i) thread.messages[size_t(i)].attachments = {picture("p" + std::to_string(i))};
    CoverState state;
    state.load(&thread);
    state.found(picture("p59"));
    state.pick(&state.choices()[35]);  // far down the grid, not at its end

    CoverRow row(state);
    row.show();
    row.openGrid();
    QScrollArea* scroll = row.gridScroll();
    EXPECT_EQ(scroll->height(), 360);
    EXPECT_EQ(scroll->viewport()->width(), CoverState::gridWidth);
    auto* chosen = row.grid()->findChild<CoverTile*>("cover-p24");
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->selected());
    EXPECT_FALSE(row.grid()->findChild<CoverTile*>("cover-p59")->selected());
    EXPECT_EQ(chosen->toolTip(), CoverState::tooltip(state.choices()[35]));
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    const int middle = chosen->mapTo(scroll->viewport(), chosen->rect().center()).y();
    EXPECT_NEAR(middle, scroll->viewport()->height() / 2, 40) << "the chosen tile sits in the middle";
}

}  // namespace
}  // namespace quirewell
