/*
 * Runs MessagesDatabase against small SQLite stores written in plain SQL. Each test builds a store
 * from the full schema plus its own statements, opens a reader on the file and compares chats,
 * messages, attachments or texts with literal values, or one store's results with another's. Range
 * bounds are given in nanoseconds even when the store holds seconds, and several tests run in both
 * units. The schema declares no foreign keys, so tests may join messages to chats or handles that
 * have no row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/store/AppleTime.h"
#include "fixtures/AttributedBodyWriter.h"
#include "core/store/MessagesDatabase.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Row = MessagesDatabase::MessageRow;

// The store's tables with every column the reader knows of.
const char* const kFullSchema = R"sql(
CREATE TABLE message (ROWID INTEGER PRIMARY KEY, guid TEXT, text TEXT, handle_id INTEGER, is_from_me INTEGER,
  date INTEGER, attributedBody BLOB, date_read INTEGER, date_delivered INTEGER, service TEXT, subject TEXT,
  associated_message_guid TEXT, associated_message_type INTEGER, associated_message_emoji TEXT, item_type INTEGER,
  group_action_type INTEGER, group_title TEXT, other_handle INTEGER, balloon_bundle_id TEXT,
  expressive_send_style_id TEXT, thread_originator_guid TEXT, date_edited INTEGER, date_retracted INTEGER,
  message_summary_info BLOB, is_audio_message INTEGER, cache_has_attachments INTEGER);
CREATE TABLE chat (ROWID INTEGER PRIMARY KEY, guid TEXT, chat_identifier TEXT, display_name TEXT, group_id TEXT,
  style INTEGER, service_name TEXT);
CREATE TABLE handle (ROWID INTEGER PRIMARY KEY, id TEXT, service TEXT);
CREATE TABLE chat_message_join (chat_id INTEGER, message_id INTEGER);
CREATE TABLE chat_handle_join (chat_id INTEGER, handle_id INTEGER);
CREATE TABLE attachment (ROWID INTEGER PRIMARY KEY, guid TEXT, filename TEXT, mime_type TEXT, uti TEXT,
  transfer_name TEXT, total_bytes INTEGER, is_sticker INTEGER, hide_attachment INTEGER);
CREATE TABLE message_attachment_join (message_id INTEGER, attachment_id INTEGER);
)sql";

constexpr int64_t kSecond = 1'000'000'000;
// 700,000,000 seconds after the start of 2001, the zero of Apple dates, falls in March 2023. The
// fixture and the expected values both count their offsets in seconds from here.
constexpr int64_t kT0 = 700'000'000 * kSecond;  // a modern store date, in nanoseconds

// A store written with plain SQL: `sql` fills and edits the full schema.
class Store {
public:
    // The schema and sql run as one script, so sql may also drop or alter what the schema has just
    // made. The folder is created first because SQLite makes a missing file but not a missing
    // folder.
    explicit Store(const std::string& sql) {
        fs::create_directories(dir_ / "Messages");
        auto db = SQLiteDatabase::openCreating(path().string());
        db->execute(std::string(kFullSchema) + sql);
    }
    fs::path path() const { return dir_ / "Messages" / "chat.db"; }
    // The reader works on the file inside dir_, so keep the Store in scope for as long as the
    // reader is used.
    MessagesDatabase open() const { return MessagesDatabase(path()); }

private:
    TempDir dir_;
};

// Chat 1: two people; chat 2: one person, shares message 3 with chat 1;
// chat 3: reactions only; chat 4: no members, no messages; chat 5: no members, style 43.
std::string threeChats(int64_t unit = kSecond) {
    // unit is the number of store ticks in a second. t(10) is 700000010 with unit 1 and
    // 700000010000000000 with kSecond.
    const auto t = [&](int64_t seconds) { return std::to_string(700'000'000 * unit + seconds * unit); };
    // m4 and m6 are reactions (types 2000 and 3003), and m5 is an event with item type 1. m2
    // leaves its association type NULL, which must read as an ordinary message. m7 has the highest
    // ROWID but the earliest date, so order by row and order by date can be told apart. Many tests
    // rely on these rows, so a change here shifts their expected counts and lists.
    return "INSERT INTO handle VALUES (1, '+15555550100', 'iMessage'), (2, 'ana@example.com', 'iMessage');"
           "INSERT INTO chat VALUES (1, 'g1', 'chat1', 'Trip', 'grp', 43, 'iMessage'),"
           "  (2, 'g2', '+15555550100', NULL, NULL, 45, 'SMS'), (3, 'g3', 'x', NULL, NULL, 45, 'SMS'),"
           "  (4, 'g4', 'y', NULL, NULL, 45, 'SMS'), (5, 'g5', 'z', NULL, NULL, 43, 'SMS');"
           "INSERT INTO chat_handle_join VALUES (1, 2), (1, 1), (2, 1), (3, 1);"
           "INSERT INTO message (ROWID, guid, text, handle_id, is_from_me, date, associated_message_type, "
           "  associated_message_guid, item_type, cache_has_attachments) VALUES"
           "  (1, 'm1', 'first', 1, 0, " + t(10) + ", 0, NULL, 0, 0),"
           "  (2, 'm2', 'second', 0, 1, " + t(20) + ", NULL, NULL, 0, 1),"
           "  (3, 'm3', 'shared', 1, 0, " + t(30) + ", 0, NULL, 0, 0),"
           "  (4, 'm4', 'Loved', 1, 0, " + t(40) + ", 2000, 'p:0/m3', 0, 0),"
           "  (5, 'm5', NULL, 1, 0, " + t(50) + ", 0, NULL, 1, 0),"
           "  (6, 'm6', 'laugh', 1, 0, " + t(60) + ", 3003, 'p:0/m1', 0, 0),"
           "  (7, 'm7', 'only', 1, 0, " + t(5) + ", 0, NULL, 0, 0);"
           "INSERT INTO chat_message_join VALUES (1, 1), (1, 2), (1, 3), (1, 4), (1, 5), (2, 3), (2, 6), (3, 4),"
           "  (5, 7);";
}

// Keeps the order of the rows, so a comparison with its result checks sorting as well as
// membership.
std::vector<std::string> guidsOf(const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const Row& row : rows) out.push_back(row.guid);
    return out;
}

TEST(MessagesDatabaseQueries, ChatsLeaveReactionsOutOfCountsAndDates) {
    Store store(threeChats());
    MessagesDatabase db = store.open();
    const auto chats = db.chats();
    ASSERT_EQ(chats.size(), 3u);  // chat 3 has only a reaction, chat 4 nothing
    // Newest last message first; chat 2's reaction (m6) does not date it.
    EXPECT_EQ(chats[0].id, 1);
    EXPECT_EQ(chats[0].messageCount, 4);  // m1, m2, m3, event m5; not the reaction m4
    EXPECT_EQ(chats[0].firstRaw, kT0 + 10 * kSecond);
    // The event m5 counts and dates the chat here, although lastMessages passes over it as text to
    // show.
    EXPECT_EQ(chats[0].lastRaw, kT0 + 50 * kSecond);
    // Handle 2 was joined before handle 1, so the ids come back sorted, not in the order of
    // joining.
    EXPECT_EQ(chats[0].handleIDs, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(chats[0].displayName, "Trip");
    EXPECT_EQ(chats[0].groupID, "grp");
    EXPECT_EQ(chats[1].id, 2);
    EXPECT_EQ(chats[1].messageCount, 1);
    EXPECT_EQ(chats[1].lastRaw, kT0 + 30 * kSecond);
    // One member and style 45: neither the member count nor the style makes it a group.
    EXPECT_FALSE(chats[1].isGroup());
    EXPECT_EQ(chats[1].displayName, std::nullopt);
    // Its only message, m7 at 5 s, is older than the last message of the other two chats, so chat
    // 5 comes last.
    EXPECT_EQ(chats[2].id, 5);
    EXPECT_TRUE(chats[2].handleIDs.empty());
    EXPECT_TRUE(chats[2].isGroup());  // by style alone

    const auto handles = db.handles();
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_EQ(handles.at(2), (MessagesDatabase::HandleRow{2, "ana@example.com", "iMessage"}));
}

TEST(MessagesDatabaseQueries, LastMessagesSkipReactionsAndItemTypeOne) {
    Store store(threeChats());
    MessagesDatabase db = store.open();
    // An empty list of chats gives an empty result, not the last messages of all chats.
    EXPECT_TRUE(db.lastMessages({}).empty());
    const auto last = db.lastMessages({1, 2, 3, 4});
    // Chat 1's newest rows are the type-1 item m5 and the reaction m4: m3 wins.
    EXPECT_EQ(last.at(1).text, "shared");
    EXPECT_FALSE(last.at(1).fromMe);
    EXPECT_EQ(last.at(2).text, "shared");
    // A chat with nothing to show has no entry at all, so callers must test for one before using
    // at().
    EXPECT_FALSE(last.count(3));  // only a reaction
    EXPECT_FALSE(last.count(4));
    // The Store is a temporary that lives until the end of this whole statement, so its file is
    // still there while lastMessages reads. Chat 9 has no row in chat; the join row is enough. A
    // message without text is still a last message, and its attachment flag lets a caller show
    // something for it.
    const auto second = Store("INSERT INTO message (ROWID, guid, text, is_from_me, date, cache_has_attachments)"
                              " VALUES (1, 'a', NULL, 1, 5, 1); INSERT INTO chat_message_join VALUES (9, 1);")
                            .open()
                            .lastMessages({9});
    EXPECT_TRUE(second.at(9).hasAttachments);
    EXPECT_TRUE(second.at(9).fromMe);
    EXPECT_EQ(second.at(9).text, std::nullopt);
}

// The join's date index gives the sorted read's row: of equal newest dates
// the lowest ROWID; a chat whose join dates disagree with its rows is sorted.
TEST(MessagesDatabaseQueries, LastMessagesThroughTheJoinDateIndex) {
    // In chat 1 the event (40) and the reaction (50) are skipped, and of the two messages dated
    // 30, ROWID 4 beats ROWID 7. In chat 2 message 3 is joined with 25 but dated 5: going by join
    // dates would give "joined late", while the rows' own dates give "newest" at 20.
    Store store(
        "ALTER TABLE chat_message_join ADD COLUMN message_date INTEGER DEFAULT 0;"
        "CREATE INDEX join_dates ON chat_message_join (chat_id, message_date, message_id);"
        "INSERT INTO chat VALUES (1, 'g1', 'a', NULL, NULL, 45, 'SMS'), (2, 'g2', 'b', NULL, NULL, 45, 'SMS');"
        "INSERT INTO message (ROWID, text, date, associated_message_type, item_type) VALUES"
        "  (1, 'old', 10, 0, 0), (7, 'tie high', 30, 0, 0), (4, 'tie low', 30, 0, 0), (9, 'item', 40, 0, 1),"
        "  (8, 'reaction', 50, 2000, 0), (2, 'newest', 20, 0, 0), (3, 'joined late', 5, 0, 0);"
        "INSERT INTO chat_message_join VALUES (1, 1, 10), (1, 7, 30), (1, 4, 30), (1, 9, 40), (1, 8, 999),"
        "  (2, 2, 20), (2, 3, 25);");
    MessagesDatabase db = store.open();
    std::set<int64_t> agree;
    for (const auto& chat : db.chats())
        if (chat.joinDatesAgree) agree.insert(chat.id);
    // Message 8 is joined with 999 against its own date of 50, yet chat 1 still agrees because 8
    // is a reaction. Chat 2 fails on message 3, joined with 25 and dated 5.
    EXPECT_EQ(agree, std::set<int64_t>{1});  // a reaction's join date does not count
    // The second call also names chat 1 as one whose join dates agree. That may change how the
    // rows are found but not which ones are returned.
    for (const auto& last : {db.lastMessages({1, 2}), db.lastMessages({1, 2}, {1})}) {
        EXPECT_EQ(last.at(1).text, "tie low");
        EXPECT_EQ(last.at(2).text, "newest");
    }
}

TEST(MessagesDatabaseQueries, MessagesInRangeAreInclusiveAndEachOnce) {
    // The same expectations hold for both units, so the reader has to work out what the store
    // holds and fit the bounds to it.
    for (int64_t unit : {int64_t{1}, kSecond}) {
        SCOPED_TRACE(unit == 1 ? "seconds store" : "nanoseconds store");
        Store store(threeChats(unit));
        MessagesDatabase db = store.open();
        const auto at = [](int64_t seconds) { return kT0 + seconds * kSecond; };
        // The vector type is written out because messages takes chat ids or GUIDs, and a bare {}
        // would fit both overloads.
        EXPECT_TRUE(db.messages(std::vector<int64_t>{}).empty());
        // m3 is in both chats and comes once; reactions are returned.
        EXPECT_EQ(guidsOf(db.messages({1, 2})), (std::vector<std::string>{"m1", "m2", "m3", "m4", "m5", "m6"}));
        // Bounds are inclusive and nanoseconds, whatever the store holds.
        EXPECT_EQ(guidsOf(db.messages({1, 2}, at(20), at(40))), (std::vector<std::string>{"m2", "m3", "m4"}));
        // The start at 41 s lies just past m4, and with no end the range runs on to the newest
        // message.
        EXPECT_EQ(guidsOf(db.messages({1, 2}, at(41))), (std::vector<std::string>{"m5", "m6"}));
        EXPECT_EQ(guidsOf(db.messages({1, 2}, std::nullopt, at(10))), (std::vector<std::string>{"m1"}));
        // A bound between two whole seconds.
        EXPECT_EQ(guidsOf(db.messages({1}, at(20) - 1, at(30) - 1)), (std::vector<std::string>{"m2"}));
        // In a seconds store a start between two seconds has to act as rounded up and an end as
        // rounded down. 20 s plus 1 ns acts as 21 and leaves m2 out; 30 s plus 1 ns acts as 30 and
        // keeps m3. On the line above, 20 s less 1 ns acts as 20 and 30 s less 1 ns as 29, so only
        // m2 is left.
        EXPECT_EQ(guidsOf(db.messages({1}, at(20) + 1, at(30) + 1)), (std::vector<std::string>{"m3"}));
    }
}

TEST(MessagesDatabaseQueries, RangeSurvivesExtremeDates) {
    // 100,000,000,000 seconds would be 10^20 nanoseconds, beyond the 64-bit limit of about 9.2 *
    // 10^18. Such dates can't be scaled up for a comparison without overflowing. The smallest and
    // largest 64-bit integers stand at both ends of the same store.
    Store store("INSERT INTO message (ROWID, guid, is_from_me, date) VALUES (1, 'min', 0, -9223372036854775808),"
                " (2, 'zero', 0, 0), (3, 'max', 0, 9223372036854775807), (4, 'edge', 0, 100000000000),"
                " (5, 'past', 0, -100000000000);"
                "INSERT INTO chat_message_join VALUES (1, 1), (1, 2), (1, 3), (1, 4), (1, 5);");
    MessagesDatabase db = store.open();
    // Without bounds nothing is filtered out, and the rows come in the numeric order of their
    // stored dates.
    EXPECT_EQ(guidsOf(db.messages(std::vector<int64_t>{1})), (std::vector<std::string>{"min", "past", "zero", "edge", "max"}));
    // ±100,000,000,000 s lie beyond what 64 bits of nanoseconds can bound.
    EXPECT_EQ(guidsOf(db.messages({1}, INT64_MIN, INT64_MAX)), (std::vector<std::string>{"min", "zero", "max"}));
    // 100,000,000,000 is seconds (year 5170); it lies after a bound in 2023.
    EXPECT_EQ(guidsOf(db.messages({1}, kT0)), (std::vector<std::string>{"edge", "max"}));
    // "past" is a negative number of seconds, so it lies before 0 and belongs in this range even
    // though its value in nanoseconds would not fit.
    EXPECT_EQ(guidsOf(db.messages({1}, std::nullopt, 0)), (std::vector<std::string>{"min", "past", "zero"}));
}

TEST(MessagesDatabaseQueries, RowsCarryEveryColumn) {
    // The INSERT names no columns, so its values must follow the column order of kFullSchema; a
    // column added there needs a value here. The five dates run from 10 to 14, so two swapped date
    // columns would show.
    Store store(
        "INSERT INTO message VALUES (1, 'g', 'hi', 3, 1, 10, x'0102', 11, 12, 'SMS', 'subj', 'p:0/x', 2001, '🎉', 0,"
        "  2, 'title', 4, 'bundle', 'effect', 'orig', 13, 14, x'', 1, 0);"
        "INSERT INTO chat_message_join VALUES (7, 1);");
    const auto rows = store.open().messages(std::vector<std::string>{"g"});
    ASSERT_EQ(rows.size(), 1u);
    const Row& r = rows[0];
    EXPECT_EQ(r.id, 1);
    EXPECT_EQ(r.text, "hi");
    // The blob is not decoded at this level: x'0102' comes back as its two raw bytes.
    EXPECT_EQ(r.body, (Bytes{1, 2}));
    EXPECT_EQ(r.handleID, 3);
    EXPECT_TRUE(r.isFromMe);
    // Row dates come back exactly as stored; 10 is not scaled to nanoseconds.
    EXPECT_EQ(std::vector<int64_t>({r.date, r.dateRead, r.dateDelivered, r.dateEdited, r.dateRetracted}),
              std::vector<int64_t>({10, 11, 12, 13, 14}));
    EXPECT_EQ(r.service, "SMS");
    EXPECT_EQ(r.subject, "subj");
    EXPECT_EQ(r.associatedGUID, "p:0/x");
    EXPECT_EQ(r.associatedType, 2001);
    EXPECT_EQ(r.associatedEmoji, "🎉");
    EXPECT_EQ(r.groupActionType, 2);
    EXPECT_EQ(r.groupTitle, "title");
    EXPECT_EQ(r.otherHandle, 4);
    EXPECT_EQ(r.balloonBundleID, "bundle");
    EXPECT_EQ(r.effectStyle, "effect");
    EXPECT_EQ(r.threadOriginatorGUID, "orig");
    EXPECT_EQ(r.summaryInfo, Bytes{});  // a zero-length value is empty bytes, not absent
    EXPECT_TRUE(r.isAudio);
    // There is no chat row 7, so this id can only come from the join table.
    EXPECT_EQ(r.chatID, 7);
}

TEST(MessagesDatabaseQueries, OptionalColumnsMissingReadAsEmpty) {
    std::string drop;
    // Every optional column a message row reads, so none is taken for required.
    for (const char* column :
         {"attributedBody", "date_read", "date_delivered", "service", "subject", "associated_message_guid",
          "associated_message_type", "associated_message_emoji", "item_type", "group_action_type", "group_title",
          "other_handle", "balloon_bundle_id", "expressive_send_style_id", "thread_originator_guid", "date_edited",
          "date_retracted", "message_summary_info", "is_audio_message", "cache_has_attachments"})
        drop += std::string("ALTER TABLE message DROP COLUMN ") + column + ";";
    for (const char* column : {"chat_identifier", "display_name", "group_id", "style", "service_name"})
        drop += std::string("ALTER TABLE chat DROP COLUMN ") + column + ";";
    drop += "ALTER TABLE handle DROP COLUMN service; ALTER TABLE attachment DROP COLUMN mime_type;"
            "ALTER TABLE attachment DROP COLUMN is_sticker;";
    // The inserts run after the drops and fill the shortened tables, which is why handle and chat
    // take two values each. Handle 2 has no row of its own but still counts as a member of chat 2.
    Store store(drop +
                "INSERT INTO handle VALUES (1, 'a@b.c'); INSERT INTO chat VALUES (1, 'g1'), (2, 'g2');"
                "INSERT INTO chat_handle_join VALUES (1, 1), (2, 1), (2, 2);"
                "INSERT INTO message (ROWID, guid, text, handle_id, is_from_me, date) VALUES (1, 'm1', 'x', 1, 0, 5),"
                "  (2, 'm2', 'Loved', 1, 0, 6);"
                "INSERT INTO chat_message_join VALUES (1, 1), (1, 2), (2, 1);"
                "INSERT INTO attachment (ROWID, guid, filename) VALUES (1, 'a1', '/tmp/x.png');"
                "INSERT INTO message_attachment_join VALUES (1, 1);");
    MessagesDatabase db = store.open();
    EXPECT_EQ(db.handles().at(1).service, "");
    const auto chats = db.chats();
    ASSERT_EQ(chats.size(), 2u);
    // Without association codes nothing is known to be a reaction.
    const auto& one = chats[0].id == 1 ? chats[0] : chats[1];
    const auto& two = chats[0].id == 1 ? chats[1] : chats[0];
    EXPECT_EQ(one.messageCount, 2);
    // A missing style reads as 0, which marks no group, so only the number of members can decide
    // in this store.
    EXPECT_EQ(one.style, 0);
    EXPECT_EQ(one.identifier, "");
    EXPECT_FALSE(one.isGroup());
    EXPECT_TRUE(two.isGroup());  // two members
    const auto rows = db.messages(std::vector<int64_t>{1});
    ASSERT_EQ(rows.size(), 2u);
    // Missing columns read in two ways: optional fields such as the body are absent, while plain
    // ones such as the service are empty, zero or false.
    EXPECT_EQ(rows[0].body, std::nullopt);
    EXPECT_EQ(rows[0].service, "");
    EXPECT_EQ(rows[0].associatedType, 0);
    EXPECT_FALSE(rows[0].isAudio);
    // With no type column to mark reactions, the newest row wins, which is message 2, dated 6.
    EXPECT_EQ(db.lastMessages({1}).at(1).text, "Loved");
    const auto attachments = db.attachments({1});
    ASSERT_EQ(attachments.at(1).size(), 1u);
    EXPECT_EQ(attachments.at(1)[0].filename, "/tmp/x.png");
    EXPECT_EQ(attachments.at(1)[0].mimeType, std::nullopt);
}

TEST(MessagesDatabaseQueries, GuidsRunInBatchesOfFourHundred) {
    // Message i is dated 1000 - i, so date order is the reverse of number order. In the first 400,
    // g400 is the oldest (600) and g1 the newest (999). g401, dated 599, is older still and would
    // come first if the batches were sorted together. 401 is the smallest count that needs a
    // second batch.
    const std::string sql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 401)"
          " INSERT INTO message (ROWID, guid, is_from_me, date) SELECT i, 'g' || i, 0, 1000 - i FROM n;"
          "INSERT INTO chat_message_join SELECT 1, ROWID FROM message;";
    Store store(sql);
    MessagesDatabase db = store.open();
    std::vector<std::string> guids;
    for (int i = 1; i <= 401; ++i) guids.push_back("g" + std::to_string(i));
    const auto all = db.messages(guids);
    ASSERT_EQ(all.size(), 401u);
    // Ordered by date within the first batch only: g400 is its oldest; g401 follows alone.
    EXPECT_EQ(all.front().guid, "g400");
    EXPECT_EQ(all[399].guid, "g1");
    EXPECT_EQ(all.back().guid, "g401");
    // A GUID in two batches comes twice; within one batch, once.
    std::vector<std::string> twice(400, "g1");
    // This 401st copy starts a second batch, which finds the same message again.
    twice.push_back("g1");
    EXPECT_EQ(db.messages(twice).size(), 2u);
    EXPECT_TRUE(db.messages(std::vector<std::string>{}).empty());
    // A GUID is matched as a value: the quote in it stays part of the text, and no message has
    // that GUID.
    EXPECT_TRUE(db.messages(std::vector<std::string>{"x' OR 1=1 --"}).empty());
}

TEST(MessagesDatabaseQueries, AttachmentsListedOncePerMessageInRowOrder) {
    // Message 3 lies in chats 1 and 2 and is joined twice to attachment 2, so duplicates could
    // arise in both joins. Attachment 3 belongs to two messages and must be listed under each of
    // them.
    Store store(threeChats() +
                "INSERT INTO attachment VALUES (5, 'a5', '~/Library/Messages/Attachments/p.jpg', 'image/jpeg',"
                "  'public.jpeg', 'p.jpg', 123, 0, 0), (2, 'a2', NULL, NULL, NULL, NULL, NULL, 1, 1),"
                "  (3, 'a3', NULL, NULL, NULL, NULL, 0, 0, 0);"
                "INSERT INTO message_attachment_join VALUES (3, 5), (3, 2), (3, 2), (1, 3), (2, 3);");
    MessagesDatabase db = store.open();
    EXPECT_TRUE(db.attachments({}).empty());
    const auto all = db.attachments({1, 2});
    ASSERT_EQ(all.size(), 3u);
    ASSERT_EQ(all.at(3).size(), 2u);  // doubled join row and two chats: still once each
    // Attachment 5 was joined before attachment 2, so the list follows the attachments' ROWIDs,
    // not the order of joining.
    EXPECT_EQ(all.at(3)[0].guid, "a2");
    EXPECT_TRUE(all.at(3)[0].isSticker);
    EXPECT_TRUE(all.at(3)[0].hidden);
    EXPECT_EQ(all.at(3)[1].guid, "a5");
    EXPECT_EQ(all.at(3)[1].totalBytes, 123);
    EXPECT_EQ(all.at(3)[1].transferName, "p.jpg");
    // The range applies to the date of the message, with its end included: m2 at 20 s is inside,
    // m1 at 10 s and m3 at 30 s are not. Attachment 3 also belongs to m1 but is listed only under
    // m2.
    const auto ranged = db.attachments({1, 2}, kT0 + 15 * kSecond, kT0 + 20 * kSecond);
    ASSERT_EQ(ranged.size(), 1u);
    EXPECT_EQ(ranged.at(2)[0].guid, "a3");
}

// What a ranged read shows of rows and attachments.
std::vector<std::string> shown(MessagesDatabase& db, const std::vector<int64_t>& chats, std::optional<int64_t> start,
                               std::optional<int64_t> end) {
    std::vector<std::string> out;
    // The date and chat id go in beside the GUID, so two reads also have to agree on which chat a
    // shared message is given.
    for (const Row& row : db.messages(chats, start, end))
        out.push_back(row.guid + "@" + std::to_string(row.date) + "/" + std::to_string(row.chatID));
    // Attachments pass through a sorted set, so two reads are compared by which attachments they
    // found, not by the order within a message. The order of the message rows does count.
    std::set<std::string> attachments;
    for (const auto& [message, list] : db.attachments(chats, start, end))
        for (const auto& a : list) attachments.insert(std::to_string(message) + ":" + a.guid);
    out.insert(out.end(), attachments.begin(), attachments.end());
    return out;
}

TEST(MessagesDatabaseQueries, DateIndexChangesNoRowNorItsPlace) {
    // Through the date index rows are read unsorted and placed by their date,
    // and ranges are narrowed by it; without it SQLite sorts. Messages 3 and 9
    // share a date; message 8 shares it too in nanoseconds, and lies half a
    // second after it in seconds.
    const std::string extra =
        "INSERT INTO attachment VALUES (1, 'a1', NULL, NULL, NULL, NULL, 0, 0, 0), (2, 'a2', NULL, NULL, NULL, NULL,"
        "  0, 0, 0);"
        "INSERT INTO message_attachment_join VALUES (3, 1), (8, 2), (2, 2);"
        "CREATE UNIQUE INDEX chat_message ON chat_message_join (chat_id, message_id);";
    for (const int64_t unit : {kSecond, int64_t{1}}) {
        // The appended .5 works differently in the two units. In a seconds store 700000030.5 stays
        // a real number, which SQLite allows in an INTEGER column. In a nanoseconds store half a
        // unit is lost in the precision of a double near 7 * 10^17, so the value becomes the same
        // integer as the date of messages 3 and 9.
        const std::string sql = threeChats(unit) + extra +
                                "INSERT INTO message (ROWID, guid, is_from_me, date, text) VALUES (8, 'm8', 0, " +
                                std::to_string(700'000'030 * unit) + ".5, 'half'), (9, 'm9', 0, " +
                                std::to_string(700'000'030 * unit) + ", 'same');"
                                "INSERT INTO chat_message_join VALUES (2, 8), (2, 2), (2, 9);";
        Store sorted(sql);
        // The two stores differ in this index alone, so any difference between the results comes
        // from reading through it.
        Store indexed(sql + "CREATE INDEX message_idx_date ON message (date);");
        MessagesDatabase plain = sorted.open(), fast = indexed.open();
        const auto at = [](int64_t seconds) { return kT0 + seconds * kSecond; };
        const std::optional<int64_t> none;
        // The ranges take no bound, both, or only one, ends that hit a message exactly or miss it
        // by a nanosecond, the full 64-bit span, and a start after its end. The two readers are
        // checked against each other, not against fixed lists.
        const std::pair<std::optional<int64_t>, std::optional<int64_t>> ranges[] = {
            {none, none}, {at(20), at(40)}, {at(30), none}, {none, at(30)}, {at(30) + 1, none},
            {at(20) + 1, at(30) + 1}, {INT64_MIN, INT64_MAX}, {at(31), at(29)}};
        for (const auto& [start, end] : ranges) {
            SCOPED_TRACE(std::to_string(unit) + " " + std::to_string(start.value_or(0)) + "-" +
                         std::to_string(end.value_or(0)));
            // Messages 2 and 3 lie in both chats, so the pair tests shared rows, while chat 2
            // alone tests a read where no row can repeat.
            for (const std::vector<int64_t>& chats : {std::vector<int64_t>{1, 2}, std::vector<int64_t>{2}})
                EXPECT_EQ(shown(fast, chats, start, end), shown(plain, chats, start, end));
        }
    }
}

TEST(MessagesDatabaseQueries, AttachmentTablesMissing) {
    Store noTable(threeChats() + "DROP TABLE attachment; DROP TABLE message_attachment_join;");
    MessagesDatabase db = noTable.open();
    EXPECT_TRUE(db.attachments({1, 2}).empty());
    // Messages are still read in full: the five rows joined to chat 1, with its reaction and its
    // event.
    EXPECT_EQ(db.messages(std::vector<int64_t>{1}).size(), 5u);
    // The attachment table alone, without its join table, reads as none too.
    Store noJoin(threeChats() + "DROP TABLE message_attachment_join;");
    MessagesDatabase joinless = noJoin.open();
    EXPECT_TRUE(joinless.attachments({1, 2}).empty());
    EXPECT_EQ(joinless.messages(std::vector<int64_t>{1}).size(), 5u);
}

TEST(MessagesDatabaseQueries, MissingRequiredColumnFailsToPrepare) {
    // is_from_me is required, unlike the columns dropped in the test of optional ones, so its
    // absence must raise an error and not read as false.
    Store store(threeChats() + "ALTER TABLE message DROP COLUMN is_from_me;");
    // Opening stands outside the try block: it has to succeed, and the failure comes only when a
    // query that uses the column is prepared.
    MessagesDatabase db = store.open();
    try {
        db.messages(std::vector<int64_t>{1});
        FAIL() << "expected a failure";
    } catch (const SQLiteDatabase::Failure& failure) {
        EXPECT_EQ(failure.kind, SQLiteDatabase::Failure::Kind::prepare);
        // The description has to name the missing column, so that the error tells which part of
        // the schema does not fit.
        EXPECT_NE(failure.description().find("is_from_me"), std::string::npos);
    }
}

TEST(MessagesDatabaseQueries, SearchableTextsFollowTheShownText) {
    // The join rows go in before the messages they point to, which works because the schema
    // declares no foreign keys. Message 1 is put in two chats.
    Store store("INSERT INTO chat_message_join VALUES (1, 1), (2, 1), (1, 2), (1, 3), (1, 4), (1, 5), (1, 6), (1, 7);");
    {
        // The bodies are binary archives built in code, so these rows are bound as values through
        // a separate writing connection. The block ends that connection and its statement before
        // the reader opens the file.
        auto db = SQLiteDatabase::openCreating(store.path().string());
        Statement insert = db->prepare(
            "INSERT INTO message (ROWID, guid, text, attributedBody, is_from_me, date, associated_message_type,"
            " item_type, date_retracted) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?)");
        const auto bytes = [](const std::string& s) { return SQLValue(Bytes(s.begin(), s.end())); };
        const SQLValue none;
        // Each row holds eight values, because is_from_me is fixed at 0 in the statement. Apart
        // from the first, every row has one feature that matters: an empty body, a body that can't
        // be decoded, a reaction, an event, a retracted message, and text that is blank once
        // trimmed.
        const std::vector<std::vector<SQLValue>> rows = {
            {int64_t{1}, "two-chats", "column", bytes(AttributedBodyWriter::archive("word\uFFFC\n", {"a"})), int64_t{5},
             int64_t{0}, int64_t{0}, int64_t{0}},
            {int64_t{2}, "empty-body", "column", bytes(AttributedBodyWriter::archive("")), int64_t{6}, int64_t{0},
             int64_t{0}, int64_t{0}},
            {int64_t{3}, "bad-body", " hi \n", bytes("\x01\x02"), int64_t{7}, none, none, none},
            {int64_t{4}, "reaction", "Loved", none, int64_t{8}, int64_t{2000}, int64_t{0}, int64_t{0}},
            {int64_t{5}, "event", "x", none, int64_t{9}, int64_t{0}, int64_t{2}, int64_t{0}},
            {int64_t{6}, "unsent", "x", none, int64_t{10}, int64_t{0}, int64_t{0}, int64_t{11}},
            {int64_t{7}, "blank", "\uFFFC  ", none, int64_t{12}, int64_t{0}, int64_t{0}, int64_t{0}},
        };
        for (const auto& row : rows) insert.run(row);
    }
    MessagesDatabase db = store.open();
    // A multiset makes a text that is handed over twice visible, and leaves the order of the calls
    // open.
    std::multiset<std::string> seen;
    db.forEachText([&](int64_t message, int64_t chat, int64_t raw, const std::string& text) {
        seen.insert(std::to_string(message) + "/" + std::to_string(chat) + "/" + std::to_string(raw) + "/" + text);
    });
    // The text of message 1 comes once for each of its chats, with its stored date of 5. Message 3
    // falls back to its column, trimmed from " hi \n" to "hi", because its body does not decode.
    // Reactions, events, retracted messages and empty texts are not handed over.
    EXPECT_EQ(seen, (std::multiset<std::string>{"1/1/5/word", "1/2/5/word", "3/1/7/hi"}));
    // Unlike forEachText, this lookup by id also returns the reaction 4 and the empty text of 2.
    // Id 99 has no row and gets no entry, so four remain out of five.
    const auto texts = db.texts({1, 2, 3, 4, 99});
    EXPECT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts.at(1), "word");
    EXPECT_EQ(texts.at(2), "");  // a decoded body wins even when empty
    EXPECT_EQ(texts.at(3), "hi");
    EXPECT_EQ(texts.at(4), "Loved");
    EXPECT_TRUE(db.texts({}).empty());
}

TEST(MessagesDatabaseQueries, ResolvesAttachmentPathsBesideTheStore) {
    Store store("");
    MessagesDatabase db = store.open();
    const std::string folder = db.folder().string();
    const char* home = std::getenv("HOME");
    struct Case {
        std::optional<std::string> name;
        std::optional<std::string> path;
    };
    // Paths under ~/Library/Messages are moved to the folder of the opened store, so a copied
    // store finds its files beside it; other ~ paths go by HOME. Dots and double slashes are
    // resolved first: Attachments//./a/../b.jpg becomes Attachments/b.jpg. A path that starts
    // under Messages but climbs out gives nothing, and Messages2 shows that sharing the start of a
    // name does not count as being inside.
    const Case cases[] = {
        {"~/Library/Messages/Attachments/ab/01/X/photo.jpg", folder + "/Attachments/ab/01/X/photo.jpg"},
        {"~/Library/Messages//Attachments/./a/../b.jpg", folder + "/Attachments/b.jpg"},
        {"~/Library/Messages/Attachments/../../../../etc/passwd", std::nullopt},
        {"~/Library/Messages/../Messages2/x.jpg", std::nullopt},
        {"/tmp/a.png", "/tmp/a.png"},
        {"/tmp/x/../a.png", "/tmp/a.png"},
        {"~/Pictures/p.png", std::string(home ? home : "/") + "/Pictures/p.png"},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(db.resolve(c.name), c.path) << c.name.value_or("(none)");
}

TEST(MessagesDatabaseQueries, ChatsCommandPrintsOneLinePerChat) {
    TempDir dir;
    fs::create_directories(dir / "Messages");
    // The connection is not kept past this statement, so the file is complete before the tool
    // opens it from another process.
    SQLiteDatabase::openCreating((dir / "Messages" / "chat.db").string())
        ->execute(std::string(kFullSchema) + threeChats());
    std::string out;
    // The tool is given the folder above Messages and has to find Messages/chat.db below it.
    ASSERT_EQ(test::runCommand(test::devTool().string() + " chats " + test::shellQuote(dir.path().string()), &out), 0);
    const auto lines = std::count(out.begin(), out.end(), '\n');
    // Three of the five chats are printed, the same ones that chats() returns; the chat with only
    // a reaction and the empty one are left out.
    EXPECT_EQ(lines, 3);
    // rfind with position 0 can match only at the very start, so this checks that the output
    // begins with a brace and no other text comes before it.
    EXPECT_EQ(out.rfind("{", 0), 0u);
    EXPECT_NE(out.find("\"messageCount\":4"), std::string::npos) << out;
    // A store that can't be found must show in the exit status, so that scripts can tell it from
    // an empty list of chats.
    EXPECT_NE(test::runCommand(test::devTool().string() + " chats /nonexistent", &out), 0);
}

}  // namespace
}  // namespace quirewell
