// Store reading on a large library: listing (handles, chats, last messages),
// one 500,000-message thread's rows and attachments, and a 10,000-card
// contacts store.
//
// The data folder is QUIREWELL_BENCH_DATA when set (a folder holding
// Messages/chat.db and AddressBook/AddressBook-v22.abcddb, such as one written
// by `quirewell-dev sample library --small --benchmark 500000`); otherwise a
// store of that size is written once into a temporary folder.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>

#include "core/store/ContactsBook.h"
#include "core/store/MessagesDatabase.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;

// Times reading a large store through MessagesDatabase and ContactsBook: the chat listing, the
// rows of the biggest thread and the contact cards. dataFolder() settles on first use whether a
// given folder is read or a synthetic one is written, and keeps that answer for the whole process.
// Each benchmark asks for it before its timed loop, so writing the data is never measured.
// Afterwards each reports its counts and the peak memory of the process so far.
constexpr int kBigChatMessages = 500'000;

// The reader's tables with the keys and indexes the real store has.
const char* const kSchema = R"sql(
CREATE TABLE message (ROWID INTEGER PRIMARY KEY, guid TEXT UNIQUE, text TEXT, handle_id INTEGER, is_from_me INTEGER,
  date INTEGER, attributedBody BLOB, date_read INTEGER, date_delivered INTEGER, service TEXT, subject TEXT,
  associated_message_guid TEXT, associated_message_type INTEGER, associated_message_emoji TEXT, item_type INTEGER,
  group_action_type INTEGER, group_title TEXT, other_handle INTEGER, balloon_bundle_id TEXT,
  expressive_send_style_id TEXT, thread_originator_guid TEXT, date_edited INTEGER, date_retracted INTEGER,
  message_summary_info BLOB, is_audio_message INTEGER, cache_has_attachments INTEGER);
CREATE INDEX message_idx_date ON message(date);
CREATE TABLE chat (ROWID INTEGER PRIMARY KEY, guid TEXT UNIQUE, chat_identifier TEXT, display_name TEXT,
  group_id TEXT, style INTEGER, service_name TEXT);
CREATE TABLE handle (ROWID INTEGER PRIMARY KEY, id TEXT, service TEXT);
CREATE TABLE chat_message_join (chat_id INTEGER, message_id INTEGER, PRIMARY KEY (chat_id, message_id));
CREATE INDEX chat_message_join_idx_message_id ON chat_message_join(message_id);
CREATE TABLE chat_handle_join (chat_id INTEGER, handle_id INTEGER, UNIQUE (chat_id, handle_id));
CREATE TABLE attachment (ROWID INTEGER PRIMARY KEY, guid TEXT UNIQUE, filename TEXT, mime_type TEXT, uti TEXT,
  transfer_name TEXT, total_bytes INTEGER, is_sticker INTEGER, hide_attachment INTEGER);
CREATE TABLE message_attachment_join (message_id INTEGER, attachment_id INTEGER, UNIQUE (message_id, attachment_id));
CREATE INDEX message_attachment_join_idx_message_id ON message_attachment_join(message_id);
)sql";

// 200 handles; chat 1 holds the big thread, chats 2 to 200 hold 500 messages
// each; every 20th message has a picture, every 50th is a reaction.
void writeMessagesStore(const fs::path& path) {
    // SQLite creates the database file but not the folders above it, so they come first.
    fs::create_directories(path.parent_path());
    auto db = SQLiteDatabase::openCreating(path.string());
    db->execute(std::string("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;") + kSchema + R"sql(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)
  INSERT INTO handle SELECT i, '+1555555' || printf('%04d', i), 'iMessage' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)
  INSERT INTO chat SELECT i, 'iMessage;-;chat' || i, 'chat' || i, NULL, NULL, 45, 'iMessage' FROM n;
INSERT INTO chat_handle_join SELECT ROWID, ROWID FROM chat;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 599500)
  INSERT INTO message (ROWID, guid, text, handle_id, is_from_me, date, attributedBody, date_read, date_delivered,
    service, associated_message_guid, associated_message_type, item_type, cache_has_attachments)
  SELECT i, 'msg-' || i, 'Message number ' || i || ' with a few words of ordinary text', 1 + i % 200, i % 2,
    600000000000000000 + i * 60000000000, randomblob(160), 0, 0, 'iMessage',
    CASE WHEN i % 50 = 0 THEN 'p:0/msg-' || (i - 1) END, CASE WHEN i % 50 = 0 THEN 2000 ELSE 0 END, 0,
    i % 20 = 0 FROM n;
INSERT INTO chat_message_join SELECT CASE WHEN ROWID <= 500000 THEN 1 ELSE 2 + (ROWID - 500001) / 500 END, ROWID
  FROM message;
INSERT INTO attachment SELECT ROWID / 20, 'att-' || ROWID, '~/Library/Messages/Attachments/' || ROWID || '/p.jpg',
  'image/jpeg', 'public.jpeg', 'p.jpg', 123456, 0, 0 FROM message WHERE ROWID % 20 = 0;
INSERT INTO message_attachment_join SELECT ROWID * 20, ROWID FROM attachment;
COMMIT;)sql");
}

void writeContactsStore(const fs::path& path) {
    fs::create_directories(path.parent_path());
    auto db = SQLiteDatabase::openCreating(path.string());
    // Each of the 10,000 cards gets a phone number and an address, every third a second number and
    // every fourth a picture of 3,001 bytes, one fixed and the rest random. Card 1 gets +1 (555)
    // 000-0001, since 1 / 100 is 0 in integer division; BM_LoadContacts looks up that same number
    // without its punctuation.
    db->execute(R"sql(PRAGMA journal_mode=OFF; BEGIN;
CREATE TABLE ZABCDRECORD (Z_PK INTEGER PRIMARY KEY, ZFIRSTNAME TEXT, ZLASTNAME TEXT, ZORGANIZATION TEXT,
  ZNICKNAME TEXT, ZTHUMBNAILIMAGEDATA BLOB);
CREATE TABLE ZABCDPHONENUMBER (Z_PK INTEGER PRIMARY KEY, ZOWNER INTEGER, ZFULLNUMBER TEXT);
CREATE TABLE ZABCDEMAILADDRESS (Z_PK INTEGER PRIMARY KEY, ZOWNER INTEGER, ZADDRESS TEXT);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
  INSERT INTO ZABCDRECORD SELECT i, 'First' || i, 'Last' || i, NULL, NULL,
    CASE WHEN i % 4 = 0 THEN x'01' || randomblob(3000) END FROM n;
INSERT INTO ZABCDPHONENUMBER (ZOWNER, ZFULLNUMBER) SELECT Z_PK, '+1 (555) ' || printf('%03d-%04d', Z_PK / 100, Z_PK)
  FROM ZABCDRECORD;
INSERT INTO ZABCDPHONENUMBER (ZOWNER, ZFULLNUMBER) SELECT Z_PK, '+44 20 79' || printf('%06d', Z_PK)
  FROM ZABCDRECORD WHERE Z_PK % 3 = 0;
INSERT INTO ZABCDEMAILADDRESS (ZOWNER, ZADDRESS) SELECT Z_PK, 'Person' || Z_PK || '@Example.com' FROM ZABCDRECORD;
COMMIT;)sql");
}

// The lambda runs once, when the static is first initialised, so later calls return the same path
// and write nothing.
const fs::path& dataFolder() {
    static const fs::path folder = [] {
        // A given folder is used as it stands: it is neither filled nor deleted at exit.
        if (const char* given = std::getenv("QUIREWELL_BENCH_DATA")) return fs::path(given);
        const fs::path made = fs::temp_directory_path() / ("quirewell-bench-store-" + std::to_string(getpid()));
        writeMessagesStore(made / "Messages" / "chat.db");
        writeContactsStore(made / "AddressBook" / "AddressBook-v22.abcddb");
        // The path is worked out again because atexit takes a plain function, so the lambda cannot
        // capture it. It could not use the static either: the handler is registered before the
        // static is complete, and so runs after the static has been destroyed.
        std::atexit([] { std::filesystem::remove_all(fs::temp_directory_path() / ("quirewell-bench-store-" + std::to_string(getpid()))); });
        return made;
    }();
    return folder;
}

// The layout is the same for a given folder and a generated one.
fs::path storePath() { return dataFolder() / "Messages" / "chat.db"; }

// Linux gives ru_maxrss in kilobytes, hence the division by 1024. It is a high-water mark that
// never falls, so a benchmark also shows the peak of those that ran before it in the same process.
void reportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRSS_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_OpenAndListChats(benchmark::State& state) {
    // Called for its effect alone: the store has to exist before the loop starts.
    dataFolder();
    size_t chats = 0;
    for (auto _ : state) {
        // Opened inside the loop, so the cost of a fresh connection counts as part of the listing.
        MessagesDatabase db(storePath());
        const auto handles = db.handles();
        const auto rows = db.chats();
        std::vector<int64_t> ids;
        for (const auto& row : rows) ids.push_back(row.id);
        // Takes the ids of all chats at once, which is why they are collected from the rows first.
        const auto last = db.lastMessages(ids);
        chats = rows.size();
        // Using both sizes keeps the compiler from dropping results that nothing else reads.
        benchmark::DoNotOptimize(handles.size() + last.size());
    }
    state.counters["chats"] = static_cast<double>(chats);
    reportPeakMemory(state);
}
BENCHMARK(BM_OpenAndListChats)->Unit(benchmark::kMillisecond)->Iterations(3);

// The largest chat's rows and attachments, as a thread load reads them.
void BM_BigThreadRows(benchmark::State& state) {
    dataFolder();
    // One connection serves all iterations, so opening is left out here and later iterations can
    // find pages already cached.
    MessagesDatabase db(storePath());
    const auto chats = db.chats();
    // Picks the chat by its message count, not by id, so it works on a given folder too. In the
    // generated store this is chat 1. On a tie the first one wins.
    const auto biggest = std::max_element(chats.begin(), chats.end(), [](const auto& a, const auto& b) {
        return a.messageCount < b.messageCount;
    });
    // The iterator is dereferenced unchecked, so the store must hold at least one chat.
    const std::vector<int64_t> ids = {biggest->id};
    size_t messages = 0, withAttachments = 0;
    for (auto _ : state) {
        const auto rows = db.messages(ids);
        const auto attachments = db.attachments(ids);
        messages = rows.size();
        // In the generated store 500,000 / 20 = 25,000 messages of this chat have a picture.
        withAttachments = attachments.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["messages"] = static_cast<double>(messages);
    state.counters["withAttachments"] = static_cast<double>(withAttachments);
    reportPeakMemory(state);
}
BENCHMARK(BM_BigThreadRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadContacts(benchmark::State& state) {
    const fs::path contacts = dataFolder() / "AddressBook" / "AddressBook-v22.abcddb";
    size_t cards = 0;
    for (auto _ : state) {
        // A new book each time, so that each load starts from nothing.
        ContactsBook book;
        book.load({contacts});
        cards = book.cards().size();
        // A lookup by number belongs to the timed work, so an index that is put off until the
        // first lookup would still be counted. The number is that of the first generated card; in
        // a given folder it may belong to nobody.
        benchmark::DoNotOptimize(book.card("+15550000001"));
    }
    state.counters["cards"] = static_cast<double>(cards);
    reportPeakMemory(state);
}
BENCHMARK(BM_LoadContacts)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace quirewell
