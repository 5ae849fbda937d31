// The search across all messages: folded queries, name matches with the digit
// rule, stale searches dropped, and opening a hit.

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "core/text/ExportText.h"

#include "Quirewell/model/AppModel.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/ReadyModel.h"

namespace quirewell {
namespace {

using test::conversationTitled;
using test::searchSettled;
using test::waitUntil;

// Keeps the order of the hits, so comparing with this list checks the ranking as well as the
// content.
std::vector<std::string> hitConversations(const AppModel& model) {
    std::vector<std::string> ids;
    for (const LibrarySearch::Hit& hit : model.messageHits()) ids.push_back(hit.conversationID);
    return ids;
}

// Uses the English wording whatever the system language, as the expected titles are in English.
std::vector<std::string> titles(const std::vector<Conversation>& conversations) {
    std::vector<std::string> result;
    for (const Conversation& c : conversations) result.push_back(c.title(ExportText::english()));
    return result;
}

// The tests share one loaded model, and SetUp brings its search, range and find bar back to a
// known state. The selection is not reset, so a test that depends on it selects a conversation
// itself.
class AppModelSearch : public ::testing::Test {
protected:
    static void SetUpTestSuite() { model = test::readyModel(test::sampleLibrary()); }
    static void TearDownTestSuite() { model.reset(); }
    // The wait at the end keeps a search left over from the previous test from publishing during
    // the next one. Being an ASSERT in SetUp, it also skips the test body if the model does not
    // come to rest.
    void SetUp() override {
        model->setSearch("");
        model->setRange(RangeChoice::all);
        model->find().hide();
        ASSERT_TRUE(searchSettled(*model));
    }
    static std::shared_ptr<AppModel> model;
};
std::shared_ptr<AppModel> AppModelSearch::model;

TEST_F(AppModelSearch, FoldedQueriesFindOneHitPerConversationNewestFirst) {
    model->setSearch("TONIGHT");
    ASSERT_TRUE(searchSettled(*model));
    // Orla Venn's hit is the newer one and so comes first; later tests that use front() or index 1
    // rely on this order.
    EXPECT_EQ(hitConversations(*model),
              (std::vector<std::string>{conversationTitled(*model, "Orla Venn").id,
                                        conversationTitled(*model, "Tobias Marlowe").id}));
    model->setSearch("don\u2019t share");  // a typographic apostrophe finds the straight one
    ASSERT_TRUE(searchSettled(*model));
    EXPECT_EQ(hitConversations(*model), std::vector<std::string>{"person:55501"});
    // Two quotation marks with nothing between them count as blank too. A blank query gives no
    // message hits, while the name list shows every conversation.
    for (const char* blank : {"", "   ", "\"\""}) {
        model->setSearch(blank);
        ASSERT_TRUE(searchSettled(*model));
        EXPECT_TRUE(model->messageHits().empty()) << blank;
        EXPECT_EQ(model->nameMatches().size(), model->conversations().size()) << blank;
    }
}

TEST_F(AppModelSearch, NameMatchesAndTheThreeDigitRule) {
    model->setSearch("tobias");
    // Read without waiting for searchSettled(): name matches follow the text at once and do not go
    // through the search queue.
    EXPECT_EQ(titles(model->nameMatches()), (std::vector<std::string>{"Weekend Hiking", "Tobias Marlowe"}));
    // Mom is +15035550118: the typed digits run together, whatever the punctuation.
    model->setSearch("503.555.0118");
    // The query shrinks to 5035550118, which is part of 15035550118, so a number typed without its
    // country code is found.
    EXPECT_EQ(titles(model->nameMatches()), std::vector<std::string>{"Mom"});
    model->setSearch("03 55");  // digits 0355 ⊂ 15035550118, but "03" and "55" match names too
    EXPECT_FALSE(model->nameMatches().empty());
    // The digits 18 do end Mom's number 15035550118, so without the minimum of three this query
    // would find her.
    model->setSearch("1-8");  // two digits: no digit rule, and no name holds "1-8"
    EXPECT_TRUE(model->nameMatches().empty());
}

TEST_F(AppModelSearch, MessageMatchesLeaveOutNameMatches) {
    model->setSearch("wyn");  // the name and a message ("Thanks Wyn, …") of one conversation
    ASSERT_TRUE(searchSettled(*model));
    EXPECT_FALSE(model->messageHits().empty());
    // The conversation already appears among the name matches, so listing it here too would show
    // it twice.
    for (const AppModel::MessageMatch& match : model->messageMatches())
        EXPECT_NE(match.conversation.title(ExportText::english()), "Wyn Okafor");
    model->setSearch("tonight");
    ASSERT_TRUE(searchSettled(*model));
    // No title contains this word, so both hits stay in the list.
    ASSERT_EQ(model->messageMatches().size(), 2u);
    EXPECT_EQ(model->messageMatches()[0].id(), model->messageHits()[0].conversationID);
}

TEST_F(AppModelSearch, AnOvertakenSearchNeverPublishes) {
    QSignalSpy hits(model.get(), &AppModel::messageHitsChanged);
    {
        // Both texts are set while the search queue is held, so the first search is out of date
        // before it can run.
        test::Gate gate(model->searchQueue());
        model->setSearch("tonight");
        model->setSearch("hike");
    }
    ASSERT_TRUE(searchSettled(*model));
    // One signal for two texts: the result for "tonight" is dropped, not shown for a moment and
    // then replaced.
    EXPECT_EQ(hits.count(), 1);
    EXPECT_EQ(hitConversations(*model), std::vector<std::string>{conversationTitled(*model, "Weekend Hiking").id});
}

TEST_F(AppModelSearch, OpeningAHitOutsideTheRangeWidensItAndLoadsOnce) {
    // Selected beforehand, so opening the hit changes the range but not the conversation.
    model->setSelection({conversationTitled(*model, "Tobias Marlowe").id});
    ASSERT_TRUE(waitUntil([&] { return test::threadShown(*model); }));
    model->setSearch("  tonight ");
    ASSERT_TRUE(searchSettled(*model));
    model->setRange(RangeChoice::last30);  // the sample's messages are older than a month
    ASSERT_TRUE(waitUntil([&] { return test::threadShown(*model); }));
    // The second hit belongs to the conversation that is already open, because the newer one from
    // Orla Venn comes first.
    const LibrarySearch::Hit hit = model->messageHits()[1];
    ASSERT_EQ(hit.conversationID, conversationTitled(*model, "Tobias Marlowe").id);
    // The token goes up when a load starts, the version when a thread is shown. The token can
    // therefore be checked right after openHit(), the version after a wait.
    const uint64_t token = model->threadToken();
    const int64_t version = model->threadVersion();
    model->openHit(hit);
    EXPECT_EQ(model->range(), RangeChoice::all);
    EXPECT_EQ(model->threadToken(), token + 1) << "one load";
    EXPECT_TRUE(model->find().isShown());
    EXPECT_EQ(model->find().text(), "tonight") << "trimmed for the find bar";
    // The finder needs the loaded thread, so the current match is not known until both conditions
    // hold.
    ASSERT_TRUE(waitUntil([&] { return model->threadVersion() == version + 1 && model->find().hasFinder(); }));
    EXPECT_EQ(model->find().currentID(), hit.messageID);
}

TEST_F(AppModelSearch, OpeningAHitInAnotherConversationSelectsIt) {
    model->setSelection({conversationTitled(*model, "Mom").id});
    ASSERT_TRUE(waitUntil([&] { return test::threadShown(*model); }));
    model->setSearch("hike");
    ASSERT_TRUE(searchSettled(*model));
    // The narrow range leaves the hit outside it, so openHit() has to change both the range and
    // the selection. Either change alone would start a load.
    model->setRange(RangeChoice::last30);
    ASSERT_TRUE(waitUntil([&] { return test::threadShown(*model); }));
    const uint64_t token = model->threadToken();
    model->openHit(model->messageHits().front());
    EXPECT_EQ(model->selection(), std::set<std::string>{conversationTitled(*model, "Weekend Hiking").id});
    EXPECT_EQ(model->range(), RangeChoice::all);
    EXPECT_EQ(model->threadToken(), token + 1) << "widened without a load, then loaded once";
    ASSERT_TRUE(waitUntil([&] { return test::threadShown(*model) && model->find().hasFinder(); }));
    EXPECT_EQ(model->find().currentID(), model->messageHits().front().messageID);
}

// Choosing a conversation in the list has to act like opening its hit: the range widens, the find
// bar shows and one load covers both changes.
TEST_F(AppModelSearch, SelectingAConversationWithAHitAimsTheFindBar) {
    model->setSelection({conversationTitled(*model, "Mom").id});
    model->setSearch("tonight");
    ASSERT_TRUE(searchSettled(*model));
    model->setRange(RangeChoice::last30);
    // Read after the range change, so the load started by that change is not counted below.
    const uint64_t token = model->threadToken();
    model->setSelection({conversationTitled(*model, "Orla Venn").id});
    EXPECT_EQ(model->threadToken(), token + 1);
    EXPECT_EQ(model->range(), RangeChoice::all);
    EXPECT_TRUE(model->find().isShown());
    ASSERT_TRUE(waitUntil([&] { return test::threadShown(*model) && model->find().hasFinder(); }));
    EXPECT_EQ(model->find().currentID(), model->messageHits().front().messageID);
}

TEST(AppModelSearchIndex, TypingWhileTheIndexBuildsSearchesWhenItIsPublished) {
    auto model = AppModel::makeSample(test::sampleLibrary());
    {
        // The index is built on the search queue, so holding that queue keeps the model in its
        // indexing state while the text is typed.
        test::Gate gate(model->searchQueue());
        // The conversations load on another queue, so the model gets this far although the gate is
        // closed.
        ASSERT_TRUE(waitUntil([&] { return model->indexingMessages(); }));
        model->setSearch("hike");
        test::spin(50);
        EXPECT_TRUE(model->messageHits().empty());
    }
    // The text is not set again: publishing the index has to start the search for what was already
    // typed.
    ASSERT_TRUE(waitUntil([&] { return !model->messageHits().empty(); }));
    EXPECT_FALSE(model->indexingMessages());
}

TEST(AppModelSearchIndex, WithoutAnIndexAChangedTextClearsTheOldHits) {
    test::SampleCopy copy;
    auto model = test::readyModel(copy.path());
    model->setSearch("hike");
    ASSERT_TRUE(waitUntil([&] { return !model->messageHits().empty(); }));
    // The next build cannot open the store: no index, the hits stay as they were…
    std::filesystem::rename(copy.messages(), copy.path() / "moved.db");
    model->reload();
    // The flag alone would not tell a failed build from a finished one, so the missing index is
    // checked as well.
    ASSERT_TRUE(waitUntil([&] { return !model->indexingMessages() && !model->librarySearch(); }));
    EXPECT_FALSE(model->messageHits().empty());
    // …until the text changes: hits for the old text would not match it.
    model->setSearch("tonight");
    // Checked without a wait, since with no index there is no search that could clear the hits
    // later.
    EXPECT_TRUE(model->messageHits().empty());
}

}  // namespace
}  // namespace quirewell
