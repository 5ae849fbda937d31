/*
 * Builds small message stores on disk, indexes them with LibrarySearch and checks the hits a query
 * returns. TextStore writes chats, messages and their joins as raw rows, and each test then names
 * the chats that make up its conversations, so grouping, ordering and ties can be set exactly. The
 * index is built in the LibrarySearch constructor, so rows have to be written before it runs.
 * Later tests share one generated sample library and compare the search with ThreadFinder and with
 * the command line tool.
 */
#include "core/library/LibrarySearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/library/Library.h"
#include "core/library/ThreadFinder.h"
#include "core/store/AppleTime.h"
#include "core/tests/support/TestSupport.h"
#include "fixtures/Fixture.h"
#include "fixtures/MessagesSchema.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Range = SearchQuery::Range;

// A store of chats and their messages, with raw dates given as they are stored.
class TextStore {
public:
    // Creates the database and its tables at once, so rows can be inserted straight away. The
    // connection stays open for the life of the object, while LibrarySearch is given only the
    // path.
    explicit TextStore(const TempDir& dir) : path_(dir / "chat.db") {
        db_ = SQLiteDatabase::openCreating(path_.string());
        db_->execute(std::string(MessagesSchema::script));
    }

    // Returns the new chat's ROWID, which is what conversations list. The values sit in a braced
    // list, which C++ evaluates left to right, so the increment in the guid is done before the
    // identifier reads the counter: the first chat is "chat1" with "+15550101".
    int64_t chat() {
        db_->prepare("INSERT INTO chat (guid, chat_identifier, style) VALUES (?, ?, 45)")
            .run({"chat" + std::to_string(++chats_), "+1555010" + std::to_string(chats_)});
        return db_->lastInsertRowID();
    }

    // The next ROWID unless one is given.
    int64_t message(const std::vector<int64_t>& chats, const std::string& text, int64_t rawDate,
                    std::optional<int64_t> rowID = {}) {
        // A null ROWID lets SQLite choose one, normally one above the largest in the table. After
        // a message stored at 40,000 the next one therefore gets 40,001.
        db_->prepare("INSERT INTO message (ROWID, guid, text, date) VALUES (?, ?, ?, ?)")
            .run({rowID ? SQLValue(*rowID) : SQLValue(), "M" + std::to_string(++messages_), text, rawDate});
        const int64_t id = db_->lastInsertRowID();
        // One join row per chat puts the same message in several chats without storing it twice.
        for (const int64_t chat : chats)
            db_->prepare("INSERT INTO chat_message_join (chat_id, message_id) VALUES (?, ?)").run({chat, id});
        return id;
    }

    SQLiteDatabase& db() { return *db_; }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
    std::unique_ptr<SQLiteDatabase> db_;
    int chats_ = 0;
    int messages_ = 0;
};

Conversation conversation(const std::string& id, std::vector<int64_t> chatIDs) {
    Conversation c;
    c.id = id;
    c.chatIDs = std::move(chatIDs);
    return c;
}

// Nanosecond store dates a second apart.
int64_t raw(int second) { return AppleTime::raw(Date{700'000'000.0 + second}); }

// Keeps the order of the hits, so a single comparison checks both which conversations were found
// and how they are sorted.
std::vector<std::string> ids(const std::vector<LibrarySearch::Hit>& hits) {
    std::vector<std::string> out;
    for (const auto& hit : hits) out.push_back(hit.conversationID);
    return out;
}

TEST(LibrarySearch, OneHitPerConversationForItsNewestMatch) {
    TempDir dir;
    TextStore store(dir);
    const int64_t a = store.chat(), b = store.chat(), stray = store.chat(), empty = store.chat();
    store.message({a}, "Café at noon?", raw(1));
    const int64_t newest = store.message({a}, "cafe\nthen the CAFE again", raw(5));
    // The newest message in the chat does not match, so a hit dated by the conversation's last
    // message instead of its last match would be caught.
    store.message({a}, "coffee later", raw(9));
    store.message({b}, "same cafe", raw(3));
    const int64_t tieLater = store.message({b}, "cafe, same second", raw(3));
    store.message({stray}, "cafe nobody lists", raw(20));
    store.message({empty}, "cafe in a chat the list leaves out", raw(21));
    LibrarySearch search(store.path(), {conversation("person:a", {a}), conversation("person:b", {b}),
                                        conversation("group:none", {})});
    EXPECT_EQ(search.index().size(), 5u);  // the unlisted chats are not indexed

    const auto hits = search.search(SearchQuery("CAFE"));
    ASSERT_EQ(ids(hits), (std::vector<std::string>{"person:a", "person:b"}));
    EXPECT_EQ(hits[0].messageID, newest);
    // Counts messages, not occurrences: the newest one holds the word twice and still adds one,
    // and "Café at noon?" adds the other.
    EXPECT_EQ(hits[0].count, 2);
    EXPECT_EQ(hits[0].date, *AppleTime::date(raw(5)));
    // The excerpt shows the stored text, flattened, with both spellings lit.
    EXPECT_EQ(hits[0].snippet.text, "cafe then the CAFE again");
    // Pairs of location and length in the flattened text. The newline became one space, so "cafe
    // then the " takes 14 places and the second match starts at 14.
    EXPECT_EQ(hits[0].snippet.highlights, (std::vector<Range>{{0, 4}, {14, 4}}));
    EXPECT_EQ(hits[1].messageID, tieLater);  // of equal dates, the one indexed later
    EXPECT_EQ(hits[1].count, 2);
    EXPECT_EQ(hits[0].id(), "person:a");

    // The first three words differ only in case and accent, and each matches the same word. Every
    // word has to be present, so "noon" rules out all but one message.
    const auto accented = search.search(SearchQuery("Café cafe CAFE noon"));
    ASSERT_EQ(accented.size(), 1u);
    EXPECT_EQ(accented[0].snippet.text, "Café at noon?");
    // The accented letter counts as one place, not as its two UTF-8 bytes, which puts "noon" at 8.
    EXPECT_EQ(accented[0].snippet.highlights, (std::vector<Range>{{0, 4}, {8, 4}}));
    EXPECT_EQ(std::hash<LibrarySearch::Hit>()(accented[0]), std::hash<LibrarySearch::Hit>()(accented[0]));

    // A query without words finds nothing, rather than matching every message.
    EXPECT_TRUE(search.search(SearchQuery("")).empty());
    EXPECT_TRUE(search.search(SearchQuery("   ")).empty());
    EXPECT_TRUE(search.search(SearchQuery("tea")).empty());
}

// The conversations are passed in a different order from the one expected, so the result cannot
// simply follow the list. A raw date of 0 means undated: "chat:z" would come second by ID alone,
// but goes last. The texts mix straight and curly apostrophes, and either form in the query finds
// both.
TEST(LibrarySearch, EqualDatesSortByConversationIDAndUndatedLast) {
    TempDir dir;
    TextStore store(dir);
    const int64_t person = store.chat(), group = store.chat(), plain = store.chat(), undated = store.chat();
    store.message({person}, "it\u2019s here", raw(7));
    store.message({group}, "it's here", raw(7));
    store.message({plain}, "IT'S HERE", raw(7));
    store.message({undated}, "it's here, undated", 0);
    LibrarySearch search(store.path(), {conversation("person:x", {person}), conversation("chat:z", {undated}),
                                        conversation("group:y", {group}), conversation("chat:y", {plain})});
    const auto hits = search.search(SearchQuery("it's"));
    EXPECT_EQ(ids(hits), (std::vector<std::string>{"chat:y", "group:y", "person:x", "chat:z"}));
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[3].date, Date::distantPast());
    EXPECT_EQ(hits[0].snippet.highlights, (std::vector<Range>{{0, 4}}));
    EXPECT_EQ(search.search(SearchQuery("it\u2019s")), hits);
}

// Both chats of the shared message belong to "person:m", so it is indexed once and counted once.
// The other message is also in an unlisted chat, which does not keep it out. "person:o" gets no
// hit because its only chat went to "person:late".
TEST(LibrarySearch, MessageInSeveralChatsCountsOnceUnderItsOwner) {
    TempDir dir;
    TextStore store(dir);
    const int64_t first = store.chat(), second = store.chat(), other = store.chat(), unlisted = store.chat();
    const int64_t shared = store.message({first, second}, "picnic", raw(1));
    store.message({unlisted, other}, "picnic elsewhere", raw(2));
    // A chat listed twice belongs to the later conversation.
    LibrarySearch search(store.path(), {conversation("person:o", {other}), conversation("person:m", {first, second}),
                                        conversation("person:late", {other})});
    EXPECT_EQ(search.index().size(), 2u);
    const auto hits = search.search(SearchQuery("picnic"));
    ASSERT_EQ(ids(hits), (std::vector<std::string>{"person:late", "person:m"}));
    EXPECT_EQ(hits[1].messageID, shared);
    EXPECT_EQ(hits[1].count, 1);
}

// The match in the higher chat was stored first and has the lowest ROWID of the three, so the test
// shows that the chat is compared before the ROWID. Adding the word "too" leaves a single match,
// in the lower chat.
TEST(LibrarySearch, EqualDatesGoToTheHigherChatThenTheHigherRowID) {
    TempDir dir;
    TextStore store(dir);
    const int64_t low = store.chat(), high = store.chat();
    const int64_t inHigh = store.message({high}, "kite", raw(3));
    store.message({low}, "kite", raw(3));
    const int64_t laterInLow = store.message({low}, "kite too", raw(3));
    LibrarySearch search(store.path(), {conversation("person:k", {low, high})});
    const auto hits = search.search(SearchQuery("kite"));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].messageID, inHigh);
    EXPECT_EQ(hits[0].count, 3);
    EXPECT_EQ(search.search(SearchQuery("kite too"))[0].messageID, laterInLow);
}

// Rows cross several batches of the pool, with rows that show no text and
// rows of unlisted chats among them.
// A pool reads the messages in ROWID ranges, several per worker. ROWIDs 1 to
// 1,500 and 40,000 to 43,499, with a gap between, give ranges that hold no
// message and bounds that fall on stored messages.
TEST(LibrarySearch, TheSameIndexOnOneThreadAndOnAPool) {
    TempDir dir;
    TextStore store(dir);
    const int64_t a = store.chat(), b = store.chat(), unlisted = store.chat();
    // One transaction spares a separate commit for each insert. It has to be committed before the
    // indexes are built, since other connections do not see uncommitted rows.
    store.db().execute("BEGIN");
    for (int i = 0; i < 5000; ++i) {
        // Every seventh message is in both chats, and the rest go to one or the other by remainder
        // of three. Every thirteenth is moved to the unlisted chat below, whatever was chosen
        // here.
        const std::vector<int64_t> chats = i % 7 == 0 ? std::vector<int64_t>{b, a} : std::vector<int64_t>{i % 3 ? a : b};
        // Every eleventh text is only an object replacement character, the placeholder for an
        // attachment. For others, 10 gives "Note 10" and 21 gives "Note 21 café".
        const std::string text = i % 11 == 0 ? "\uFFFC" : "Note " + std::to_string(i % 97) + (i % 5 ? " caf\u00E9" : "");
        // Only 50 different dates for 5,000 messages, so ties are everywhere and a pool that
        // merged its ranges in another order would show.
        store.message(i % 13 == 0 ? std::vector<int64_t>{unlisted} : chats, text, raw(i % 50),
                      i == 1500 ? std::optional<int64_t>(40'000) : std::nullopt);
    }
    store.db().execute("COMMIT");
    const std::vector<Conversation> listed = {conversation("person:a", {a}), conversation("person:b", {b})};
    LibrarySearch reference(store.path(), listed, {}, 0);
    for (const size_t workers : {1u, 3u, 8u}) {
        LibrarySearch pooled(store.path(), listed, {}, workers);
        // Comparing the index's own contents is stricter than comparing results, which could agree
        // by chance for a few queries.
        EXPECT_EQ(pooled.index().bytes(), reference.index().bytes()) << workers;
        EXPECT_EQ(pooled.index().starts(), reference.index().starts()) << workers;
        for (const char* query : {"note 4", "cafe", "note 96 cafe"})
            EXPECT_EQ(pooled.search(SearchQuery(query)), reference.search(SearchQuery(query))) << query;
    }
    // Guards against the comparisons above passing on empty results.
    EXPECT_EQ(reference.search(SearchQuery("note")).size(), 2u);
}

// The distance between the lowest and highest ROWID does not fit in a signed 64-bit integer, so
// splitting the range by plain subtraction would overflow. The negative ROWID also checks that
// ranges do not start at zero or one.
TEST(LibrarySearch, ROWIDsAtTheEndsOfTheirRangeIndexLikeOnOneThread) {
    TempDir dir;
    TextStore store(dir);
    const int64_t a = store.chat();
    for (const int64_t rowID : {std::numeric_limits<int64_t>::min(), int64_t{-5}, int64_t{7},
                                std::numeric_limits<int64_t>::max()})
        store.message({a}, "note " + std::to_string(rowID), raw(1), rowID);
    const std::vector<Conversation> listed = {conversation("person:a", {a})};
    const LibrarySearch reference(store.path(), listed, {}, 0);
    ASSERT_EQ(reference.index().size(), 4u);
    const LibrarySearch pooled(store.path(), listed, {}, 2);
    EXPECT_EQ(pooled.index().bytes(), reference.index().bytes());
}

TEST(LibrarySearch, UnreadableTextsLeaveHitsWithoutExcerpts) {
    TempDir dir;
    TextStore store(dir);
    const int64_t a = store.chat(), b = store.chat();
    store.message({a}, "budget draft", raw(1));
    store.message({b}, "the budget", raw(2));
    LibrarySearch search(store.path(), {conversation("person:a", {a}), conversation("person:b", {b})});
    auto expected = search.search(SearchQuery("budget"));
    ASSERT_EQ(expected.size(), 2u);
    // Everything but the excerpt comes from the index and must stay the same: order, message, date
    // and count.
    for (auto& hit : expected) hit.snippet = Snippet();
    // Dropped after the index was built, so only the reading of excerpts at search time can fail.
    store.db().execute("DROP TABLE message");
    EXPECT_EQ(search.search(SearchQuery("budget")), expected);
}

TEST(LibrarySearch, RefusesAStoreThatCannotBeOpened) {
    TempDir dir;
    try {
        LibrarySearch search(dir / "absent" / "chat.db", {});
        FAIL() << "built over a missing store";
    } catch (const MessagesDatabase::Failure& failure) {
        EXPECT_EQ(failure.kind, MessagesDatabase::Failure::Kind::missing);
    }
}

// The scripted sample library, searched by words with and without accents and
// in any case.
class SampleLibrarySearch : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share these objects and must leave them
    // unchanged. The order matters: the library reads the generated store, and the search needs
    // the library's conversations.
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        sample_ = new Fixture::Result(
            Fixture::make(*dir_ / "lib", {Fixture::defaultEnd(), "America/Los_Angeles", 0, true}));
        library_ = new Library(std::make_shared<MessagesDatabase>(sample_->messagesURL),
                               std::make_shared<ContactsBook>());
        search_ = new LibrarySearch(sample_->messagesURL, *library_->conversations());
    }
    // Deletes in reverse order of creation, with the folder last because the others were built
    // over files in it.
    static void TearDownTestSuite() {
        delete search_;
        delete library_;
        delete sample_;
        delete dir_;
    }

    static inline TempDir* dir_ = nullptr;
    static inline Fixture::Result* sample_ = nullptr;
    static inline Library* library_ = nullptr;
    static inline LibrarySearch* search_ = nullptr;
};

TEST_F(SampleLibrarySearch, FindsScriptedMessagesInAnyCaseAndWithAccents) {
    const auto plain = search_->search(SearchQuery("thanksgiving"));
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_GT(plain[0].date, plain[1].date);
    for (const auto& hit : plain) {
        EXPECT_EQ(hit.count, 1);
        ASSERT_EQ(hit.snippet.highlights.size(), 1u) << hit.snippet.text;
        EXPECT_EQ(hit.snippet.highlights[0].length, 12u);
    }
    // Whole hits are compared, excerpts and highlights included. The last spelling uses full-width
    // letters, which have to match their ordinary forms.
    for (const std::string text : {"THANKSGIVING", "Thánksgíving", "ＴＨＡＮＫＳＧＩＶＩＮＧ"})
        EXPECT_EQ(search_->search(SearchQuery(text)), plain) << text;

    const auto codes = search_->search(SearchQuery("verification CODE"));
    ASSERT_EQ(codes.size(), 1u);
    // Two messages of one conversation match, and the excerpt is the newest one's.
    EXPECT_EQ(codes[0].count, 2);
    EXPECT_EQ(codes[0].snippet.text, "Your verification code is 264851. Don't share it with anyone.");

    const auto apostrophe = search_->search(SearchQuery("don\u2019t share"));
    ASSERT_EQ(apostrophe.size(), 1u);
    EXPECT_EQ(apostrophe[0].conversationID, codes[0].conversationID);
}

TEST_F(SampleLibrarySearch, ThreadFinderFindsMessagesOfTheOpenThread) {
    const auto hits = search_->search(SearchQuery("Perfect"));
    ASSERT_FALSE(hits.empty());
    for (const auto& hit : hits) {
        const auto c = std::find_if(library_->conversations()->begin(), library_->conversations()->end(),
                                    [&](const Conversation& each) { return each.id == hit.conversationID; });
        ASSERT_NE(c, library_->conversations()->end());
        // The thread is loaded with a default date range, and its matches must number the same as
        // the count from the whole index.
        const MessageThread thread = library_->thread(*c, DateRange{});
        const ThreadFinder finder(thread);
        const std::vector<size_t> matches = finder.matches(SearchQuery("perfect"));
        EXPECT_EQ(static_cast<int64_t>(matches.size()), hit.count) << hit.conversationID;
        // Must hold before the last element is read below.
        ASSERT_FALSE(matches.empty());
        // The newest match is the hit's message.
        EXPECT_EQ(finder.positions().at(hit.messageID), matches.back()) << hit.conversationID;
    }
}

TEST_F(SampleLibrarySearch, CommandsPrintHitsAndThreadPositions) {
    const std::string folder = test::shellQuote((*dir_ / "lib").string());
    std::string out;
    ASSERT_EQ(test::runCommand(test::devTool().string() + " search " + folder + " " + test::shellQuote("PERFÉCT"), &out), 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
    // "Tonight was " takes 12 places, so the match starts at 12. The accented, upper-case query
    // still lights the stored spelling.
    EXPECT_NE(out.find("\"count\":2,\"snippet\":{\"text\":\"Tonight was perfect. Thank you\","
                       "\"highlights\":[{\"location\":12,\"length\":7}]}"),
              std::string::npos)
        << out;
    // Each line of output is a JSON object of its own. The first hit's conversation is passed on
    // to the next command.
    const std::string id = nlohmann::json::parse(out.substr(0, out.find('\n')))["conversationID"];
    ASSERT_EQ(test::runCommand(test::devTool().string() + " find " + folder + " " + test::shellQuote(id) + " perfect", &out), 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(out.rfind("{\"position\":", 0), 0u) << out;
    // An unknown conversation and a missing folder must both give a failing exit status, not an
    // empty success.
    EXPECT_NE(test::runCommand(test::devTool().string() + " find " + folder + " person:nobody perfect", &out), 0);
    EXPECT_NE(test::runCommand(test::devTool().string() + " search /nonexistent perfect", &out), 0);
}

}  // namespace
}  // namespace quirewell
