// The store reader on the scripted sample library and its variants: older
// schemas, seconds timestamps and a store without attachment tables.

#include <gtest/gtest.h>

#include <set>

#include "core/store/MessagesDatabase.h"
#include "core/store/Message.h"
#include "core/tests/support/TestSupport.h"
#include "fixtures/Fixture.h"
#include "fixtures/StoreVariants.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Row = MessagesDatabase::MessageRow;

// Order and repeats are kept, so two lists compare equal only when both stores return the same
// messages in the same sequence.
std::vector<std::string> guidsOf(const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const Row& row : rows) out.push_back(row.guid);
    return out;
}
// MARK: Sample libraries and their variants

// One scripted library for the whole program; each caller gets its own copy,
// so a variant's edits never reach another test.
Fixture::Result sampleLibrary(const fs::path& root) {
    // Both statics are built on the first call, the directory first because the library is then
    // written inside it.
    static TempDir made("quirewell-sample");
    static const Fixture::Result original =
        Fixture::make(made / "lib", Fixture::Options{Fixture::defaultEnd(), "America/Los_Angeles", 0, true});
    // The copy creates root but not the folders above it, so root's parent must already exist.
    // Callers pass a path directly under a TempDir.
    fs::copy(made / "lib", root, fs::copy_options::recursive);
    // The counts hold for the copy as well, but the two paths still point into the shared library
    // and have to be redirected. Without that, a variant would edit the original.
    Fixture::Result copy = original;
    copy.messagesURL = root / "Messages" / "chat.db";
    copy.contactsURL = root / "AddressBook" / "AddressBook-v22.abcddb";
    return copy;
}

// Per chat: its count and first and last raw dates, recomputed from its rows.
struct ChatFacts {
    // A chat with no counted rows keeps all three at zero, and the store's own summary is compared
    // against that.
    int64_t count = 0, first = 0, last = 0;
    bool operator==(const ChatFacts&) const = default;
};

// The rows come from the same reader as the chat summary, so the comparison checks two of its
// queries against each other.
ChatFacts factsFromRows(MessagesDatabase& db, int64_t chatID) {
    ChatFacts facts;
    for (const Row& row : db.messages(std::vector<int64_t>{chatID})) {
        // Types 1000 to 3999 are left out because the chat summary does not count them: 2000 and
        // 3999 are skipped, while 0 and 4000 count.
        if (row.associatedType >= 1000 && row.associatedType <= 3999) continue;
        // The first counted row seeds both ends. With dates 50, 30, 70, first goes 50, 30, 30 and
        // last goes 50, 50, 70; starting from the initial 0 would leave first stuck at 0.
        facts.first = facts.count == 0 ? row.date : std::min(facts.first, row.date);
        facts.last = facts.count == 0 ? row.date : std::max(facts.last, row.date);
        ++facts.count;
    }
    return facts;
}

TEST(MessagesDatabaseQueries, SampleLibraryChatsAgreeWithTheirRows) {
    TempDir dir;
    const Fixture::Result sample = sampleLibrary(dir / "lib");
    MessagesDatabase db(sample.messagesURL);
    const auto chats = db.chats();
    ASSERT_FALSE(chats.empty());
    int64_t reactions = 0;
    for (const auto& chat : chats) {
        const ChatFacts facts = factsFromRows(db, chat.id);
        EXPECT_EQ((ChatFacts{chat.messageCount, chat.firstRaw, chat.lastRaw}), facts) << chat.guid;
        for (const Row& row : db.messages(std::vector<int64_t>{chat.id}))
            if (row.associatedType >= 2000 && row.associatedType <= 3999) ++reactions;
    }
    EXPECT_GT(reactions, 0);  // the sample has reactions, and they were left out above
    // Chats come newest first by their last date, and equal dates may stand side by side.
    for (size_t i = 1; i < chats.size(); ++i) EXPECT_GE(chats[i - 1].lastRaw, chats[i].lastRaw);

    // Every attachment kind appears, and every stored path resolves beside the store.
    std::set<AttachmentKind> kinds;
    std::vector<int64_t> ids;
    for (const auto& chat : chats) ids.push_back(chat.id);
    int available = 0, total = 0;
    for (const auto& [message, rows] : db.attachments(ids)) {
        for (const auto& row : rows) {
            kinds.insert(Attachment::kindFor(row.mimeType, row.uti, row.transferName.value_or("")));
            const auto path = db.resolve(row.filename);
            // This has to be an ASSERT, because the path is dereferenced on the following lines.
            ASSERT_TRUE(path);
            // A search from position 0 returns 0 only when the path begins with the store's
            // folder.
            EXPECT_EQ(path->rfind(db.folder().string(), 0), 0u) << *path;
            ++total;
            available += fs::exists(*path);
        }
    }
    EXPECT_EQ(total, sample.attachmentCount);
    EXPECT_EQ(available, total - 1);  // the sample keeps one attachment whose file is gone
    EXPECT_EQ(kinds, (std::set<AttachmentKind>{AttachmentKind::image, AttachmentKind::video, AttachmentKind::audio,
                                                AttachmentKind::file}));
}

TEST(MessagesDatabaseQueries, SampleVariantsReadAlike) {
    TempDir dir;
    const Fixture::Result modern = sampleLibrary(dir / "modern");
    const Fixture::Result seconds = sampleLibrary(dir / "seconds");
    // Each variant is edited before its reader is opened further down, so the reader meets the
    // changed schema or dates from the start.
    StoreVariants::timestampsInSeconds(seconds.messagesURL);
    const Fixture::Result old = sampleLibrary(dir / "old");
    StoreVariants::dropAttachmentTables(old.messagesURL);
    for (const char* column : {"attributedBody", "associated_message_emoji", "thread_originator_guid",
                               "date_edited", "date_retracted", "message_summary_info", "is_audio_message"})
        StoreVariants::dropColumn(old.messagesURL, "message", column);
    StoreVariants::dropColumn(old.messagesURL, "chat", "display_name");

    // An attachment table without its join table reads as no attachments.
    const Fixture::Result noJoin = sampleLibrary(dir / "nojoin");
    StoreVariants::dropTable(noJoin.messagesURL, "message_attachment_join");

    MessagesDatabase a(modern.messagesURL), b(seconds.messagesURL), c(old.messagesURL), d(noJoin.messagesURL);
    const auto chats = a.chats();
    EXPECT_TRUE(d.attachments({chats[0].id}).empty());
    // Losing the join table must cost only the attachments; the messages still come back in full
    // and in order.
    EXPECT_EQ(guidsOf(d.messages(std::vector<int64_t>{chats[0].id})), guidsOf(a.messages(std::vector<int64_t>{chats[0].id})));
    ASSERT_EQ(b.chats().size(), chats.size());
    ASSERT_EQ(c.chats().size(), chats.size());
    EXPECT_TRUE(c.attachments({chats[0].id}).empty());
    for (const auto& chat : chats) {
        // A month-long window before the chat's last message, in nanoseconds.
        const int64_t end = chat.lastRaw, start = end - 30LL * 86400 * 1'000'000'000;
        const auto nanos = a.messages({chat.id}, start, end);
        // The bounds stay in nanoseconds although this store holds seconds, so the reader has to
        // bring them to the store's unit. Compared unconverted, they would select the wrong rows.
        const auto secs = b.messages({chat.id}, start, end);
        ASSERT_EQ(guidsOf(secs), guidsOf(nanos)) << chat.guid;
        EXPECT_EQ(a.attachments({chat.id}, start, end).size(), b.attachments({chat.id}, start, end).size());
        // The older schema still yields each message. A dropped column may empty a field but must
        // not drop or reorder rows.
        EXPECT_EQ(guidsOf(c.messages(std::vector<int64_t>{chat.id})),
                  guidsOf(a.messages(std::vector<int64_t>{chat.id})));
    }
    // The attributedBody column is gone from this store, so the body is reported as absent instead
    // of failing the query.
    for (const auto& row : c.messages(std::vector<int64_t>{chats[0].id})) EXPECT_EQ(row.body, std::nullopt);
}

TEST(MessagesDatabaseQueries, SearchableTextsOfTheSample) {
    TempDir dir;
    const Fixture::Result sample = sampleLibrary(dir / "lib");
    MessagesDatabase db(sample.messagesURL);
    std::vector<int64_t> ids;
    size_t delivered = 0;
    db.forEachText([&](int64_t message, int64_t, int64_t, const std::string& text) {
        EXPECT_FALSE(text.empty());
        // U+FFFC is the object replacement character, which holds an attachment's place in the
        // text. It has to be stripped, and a message left with nothing must not be delivered.
        EXPECT_EQ(text.find("\uFFFC"), std::string::npos);
        ids.push_back(message);
        ++delivered;
    });
    EXPECT_GT(delivered, 0u);
    const auto texts = db.texts(ids);
    // at() throws for an id that texts() left out, so this also proves that every delivered
    // message can be fetched again by id.
    for (int64_t id : ids) EXPECT_FALSE(texts.at(id).empty());
    // Reactions and type-1 items are never searchable.
    std::vector<int64_t> chatIDs;
    for (const auto& chat : db.chats()) chatIDs.push_back(chat.id);
    const std::set<int64_t> searchable(ids.begin(), ids.end());
    for (const Row& row : db.messages(chatIDs))
        if ((row.associatedType >= 1000 && row.associatedType <= 3999) || row.itemType == 1) {
            EXPECT_FALSE(searchable.count(row.id)) << row.guid;
        }
}


}  // namespace
}  // namespace quirewell
