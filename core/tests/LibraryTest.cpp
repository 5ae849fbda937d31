/*
 * Checks how a Messages store becomes conversations and threads: which chats merge into one
 * person, what a date range leaves out, which attachment files count as available and what a
 * reload changes. The small tests write rows through SmallStore, whose open() closes the writing
 * connection and hands the same file to a Library; to write more, a test calls reopen() and then
 * reloads the library. Conversations are listed newest first, and one of them is passed to
 * thread() to get its messages. The last two tests run on a generated library, and the final one
 * flattens threads to text with described() to compare two libraries over one file.
 */
#include "core/library/Library.h"

#include <gtest/gtest.h>

#include "core/store/AppleTime.h"
#include "core/text/ExportText.h"
#include "core/tests/support/TestSupport.h"
#include "fixtures/Fixture.h"
#include "fixtures/MessagesSchema.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Message dates are counted from here, well away from the reference instant.
constexpr double base = 700'000'000.0;

// A small store written row by row, for the merging rules.
class SmallStore {
public:
    // The schema script runs once, here. reopen() opens the same file without it, since the tables
    // already exist by then.
    explicit SmallStore(const TempDir& dir) : path_(dir / "chat.db") {
        db_ = SQLiteDatabase::openCreating(path_.string());
        db_->execute(std::string(MessagesSchema::script));
    }

    // Returns the row id that chat() and message() take. Nothing looks for an existing row, so
    // calling it twice with one address asks for two inserts.
    int64_t handle(const std::string& address, const std::string& service = "iMessage") {
        db_->prepare("INSERT INTO handle (id, service) VALUES (?, ?)").run({address, service});
        return db_->lastInsertRowID();
    }

    // Joins the chat to the given handle ids without checking that they exist, so a test can point
    // a chat at a handle that has no row. A chat without a name gets NULL rather than an empty
    // display name.
    int64_t chat(const std::string& identifier, std::vector<int64_t> handles, int64_t style = 45,
                 const std::string& service = "iMessage", std::optional<std::string> name = std::nullopt) {
        // The running number keeps guids apart when two chats share a service and identifier: the
        // first chat made for "chat1" on iMessage gets "iMessage;-;chat11". Tests that need a guid
        // read it back from the conversation's chatGUIDs.
        const std::string guid = service + ";-;" + identifier + std::to_string(++chats_);
        db_->prepare("INSERT INTO chat (guid, chat_identifier, style, service_name, display_name) VALUES (?,?,?,?,?)")
            .run({guid, identifier, style, service,
                  name ? SQLValue(*name) : SQLValue(std::monostate{})});
        // Taken before the join rows are written, because each of those inserts may change what
        // lastInsertRowID() returns.
        const int64_t id = db_->lastInsertRowID();
        for (int64_t h : handles)
            db_->prepare("INSERT INTO chat_handle_join (chat_id, handle_id) VALUES (?, ?)").run({id, h});
        return id;
    }

    // Writes the message and its link to the chat. The time is an offset from base, so 1000 is
    // stored as the raw form of 700,001,000 seconds. A handle of 0 means no sender row, as for
    // messages from the user. Empty replyTo and associatedGUID become NULL, so a plain message is
    // neither a reply nor a reaction.
    int64_t message(int64_t chat, const std::string& text, double seconds, int64_t handle = 0, bool fromMe = false,
                    const std::string& guid = "", const std::string& replyTo = "", int64_t associatedType = 0,
                    const std::string& associatedGUID = "") {
        // Generated guids run M1, M2 and so on, and a guid given by the test does not use up a
        // number. Tests name a guid when another row has to refer to it, such as ROOT.
        const std::string g = guid.empty() ? "M" + std::to_string(++messages_) : guid;
        db_->prepare(
               "INSERT INTO message (guid, text, handle_id, is_from_me, date, service, thread_originator_guid, "
               "associated_message_type, associated_message_guid) VALUES (?,?,?,?,?,?,?,?,?)")
            .run({g, text, handle, fromMe, AppleTime::raw(Date{base + seconds}), std::string("iMessage"),
                  replyTo.empty() ? SQLValue(std::monostate{}) : SQLValue(replyTo), associatedType,
                  associatedGUID.empty() ? SQLValue(std::monostate{}) : SQLValue(associatedGUID)});
        const int64_t id = db_->lastInsertRowID();
        db_->prepare("INSERT INTO chat_message_join (chat_id, message_id) VALUES (?, ?)").run({chat, id});
        return id;
    }

    // Records an attachment row without creating a file. The filename goes in exactly as given,
    // also as the transfer name, and the size is 1 byte whatever is on disk, so availability has
    // to be worked out from the path.
    void attachment(int64_t message, const std::string& filename) {
        db_->prepare("INSERT INTO attachment (guid, original_guid, filename, transfer_name, mime_type, total_bytes) "
                     "VALUES (?1,?1,?2,?3,?4,1)")
            .run({"A" + std::to_string(++attachments_), filename, filename, std::string("text/plain")});
        // lastInsertRowID() is evaluated as an argument, before this insert runs, so it still
        // gives the id of the attachment row.
        db_->prepare("INSERT INTO message_attachment_join (message_id, attachment_id) VALUES (?, ?)")
            .run({message, db_->lastInsertRowID()});
    }

    // Drops the writing connection before the library opens the file. After this db_ is null, so
    // no row can be written until reopen() is called. Without an argument the library gets an
    // empty contacts book, and people are told apart by their addresses alone.
    Library open(std::shared_ptr<ContactsBook> contacts = std::make_shared<ContactsBook>()) {
        db_.reset();
        return Library(std::make_shared<MessagesDatabase>(path_), std::move(contacts));
    }
    // Writes again after open().
    void reopen() { db_ = SQLiteDatabase::openCreating(path_.string()); }

private:
    fs::path path_;
    std::unique_ptr<SQLiteDatabase> db_;
    int chats_ = 0;
    int messages_ = 0;
    int attachments_ = 0;
};

// Returns null when no conversation has the id, which is why callers assert on the pointer first.
// It points into the library's current list, so use it before a reload replaces that list.
const Conversation* byID(const Library& library, const std::string& id) {
    for (const Conversation& c : *library.conversations())
        if (c.id == id) return &c;
    return nullptr;
}

// Six chats become four conversations: two for one phone number, two for one e-mail address, and
// two groups that stay on their own.
TEST(Library, ChatsOfOnePersonMerge) {
    TempDir dir;
    SmallStore store(dir);
    // The two spellings of the number differ in punctuation but come down to the same eleven
    // digits, which form the key in "person:15555550101". The service plays no part in the key, so
    // SMS and iMessage chats merge.
    const int64_t sms = store.chat("+1 (555) 555-0101", {store.handle("+1 (555) 555-0101", "SMS")}, 45, "SMS");
    const int64_t imessage = store.chat("15555550101", {store.handle("15555550101")});
    store.message(sms, "old sms", 1000);
    store.message(imessage, "new", 3000);
    // These addresses differ only in letter case. They merge under the lower-case form, as the
    // lookup further down shows.
    const int64_t upper = store.chat("Jo@Example.com", {store.handle("Jo@Example.com")});
    const int64_t lower = store.chat("jo@example.com", {store.handle("jo@example.com")});
    store.message(upper, "a", 2000);
    store.message(lower, "b", 2500);
    // A group can show itself in two ways: this chat has style 43 with a single handle, while the
    // next has the ordinary style 45 but two handles. Both must count as groups, and neither may
    // merge into a person.
    const int64_t group = store.chat("chat1", {store.handle("x@example.com")}, 43);
    store.message(group, "g", 500);
    const int64_t pair = store.chat("chat2", {store.handle("y@example.com"), store.handle("z@example.com")});
    store.message(pair, "p", 400);

    const Library library = store.open();
    ASSERT_EQ(library.conversations()->size(), 4u);
    const Conversation* person = byID(library, "person:15555550101");
    ASSERT_TRUE(person);
    // The merged conversation keeps both chat ids, since its messages come from both. Its dates
    // span the two chats, from 1000 to 3000, its count is the sum, and its snippet is the latest
    // message's text.
    EXPECT_EQ(person->chatIDs, (std::vector<int64_t>{sms, imessage}));
    EXPECT_EQ(person->participants.size(), 1u);
    EXPECT_EQ(person->participants[0].address, "15555550101");  // the newer chat's handle
    EXPECT_EQ(person->services, (std::vector<std::string>{"SMS", "iMessage"}));
    EXPECT_NEAR(person->firstDate->seconds, base + 1000, 1e-6);
    EXPECT_NEAR(person->lastDate->seconds, base + 3000, 1e-6);
    EXPECT_EQ(person->messageCount, 2);
    EXPECT_EQ(person->lastSnippet, "new");
    EXPECT_EQ(library.conversations()->front().id, person->id);  // newest first

    EXPECT_TRUE(byID(library, "person:jo@example.com"));
    int groups = 0;
    for (const Conversation& c : *library.conversations()) groups += c.isGroup;
    EXPECT_EQ(groups, 2);
}

// Eleven digits with the country code and ten without are different keys, so the same rows give
// two people without contacts. One card listing both numbers joins them, and the conversation then
// takes its id from the card instead of the digits.
TEST(Library, CardsJoinNumbersTheDigitsDoNot) {
    TempDir dir, dir2;
    SmallStore store(dir);
    store.message(store.chat("+15555550101", {store.handle("+15555550101")}), "a", 100);
    store.message(store.chat("5555550101", {store.handle("5555550101")}), "b", 200);
    EXPECT_EQ(store.open().conversations()->size(), 2u);  // without a card: two people
    SmallStore again(dir2);
    again.message(again.chat("+15555550101", {again.handle("+15555550101")}), "a", 100);
    again.message(again.chat("5555550101", {again.handle("5555550101")}), "b", 200);
    auto contacts = std::make_shared<ContactsBook>();
    contacts->add("Ana López", {"+1 555 555 0101", "555-555-0101"}, {}, std::nullopt);
    const Library library = again.open(contacts);
    ASSERT_EQ(library.conversations()->size(), 1u);
    // The number in the id is the card's place in the book, counted from zero; this book has one
    // card.
    EXPECT_EQ((*library.conversations())[0].id, "person:card:0");
    EXPECT_EQ((*library.conversations())[0].participants[0].name, "Ana López");
}

// The chat is joined to handle 999, which has no row, so there is no person to build a key from.
// The id falls back to "chat:" and the chat identifier, and that identifier also stands in as the
// one participant's address.
TEST(Library, MissingHandleGivesAChatKey) {
    TempDir dir;
    SmallStore store(dir);
    store.message(store.chat("lost@example.com", {999}), "", 100);  // no text: still a chat with a message
    store.message(store.chat("other", {store.handle("o@example.com")}), "x", 50);
    const Library library = store.open();
    const Conversation* lost = byID(library, "chat:lost@example.com");
    ASSERT_TRUE(lost);
    ASSERT_EQ(lost->participants.size(), 1u);
    EXPECT_EQ(lost->participants[0].address, "lost@example.com");
}

// The range starts at 150, so the original at 100 is left out while the messages at 200, 300, 400
// and 500 stay: four messages. The three replies to ROOT share one context, which carries the
// original's text, sender and date. The reply to GONE gets none, because no message has that guid.
TEST(Library, RepliesOutsideTheRangeGetContexts) {
    TempDir dir;
    SmallStore store(dir);
    const int64_t h = store.handle("+15555550101");
    const int64_t c = store.chat("+15555550101", {h});
    store.message(c, "before the range", 100, h, false, "ROOT");
    store.message(c, "first reply", 200, 0, true, "", "ROOT");
    store.message(c, "second reply", 300, 0, true, "", "ROOT");
    store.message(c, "third reply", 400, 0, true, "", "ROOT");
    store.message(c, "to nowhere", 500, 0, true, "", "GONE");
    store.message(c, "", 600, h, false, "", "", 2001, "p:0/ROOT");  // a reaction outside the call is lost
    Library library = store.open();
    const Conversation conversation = library.conversations()->at(0);

    const MessageThread thread = library.thread(conversation, DateRange{Date{base + 150}, std::nullopt});
    ASSERT_EQ(thread.messages.size(), 4u);
    EXPECT_EQ(thread.messages[0].text, "first reply");
    ASSERT_EQ(thread.replies.size(), 1u);
    const auto& context = thread.replies.at("ROOT");
    EXPECT_EQ(context.original, "before the range");
    // No card names the sender, so the context shows the number formatted for reading rather than
    // as stored.
    EXPECT_EQ(context.senderName, "+1 (555) 555-0101");
    EXPECT_FALSE(context.isFromMe);
    EXPECT_NEAR(context.date.seconds, base + 100, 1e-6);

    // Over the whole range the original is back, making five messages. The reaction row is not one
    // of them: it is attached to its target, the first message, matched by the guid after the
    // slash in "p:0/ROOT".
    const MessageThread named = library.thread(conversation, DateRange::all(), Library::Names{});
    EXPECT_FALSE(named.conversation.participants[0].name);
    EXPECT_EQ(named.messages.size(), 5u);
    EXPECT_TRUE(named.messages[0].reactions.size() == 1);
}

// Rows may name any file: only those whose real path lies inside the store's
// folder are read (hashed, shown, copied); the rest count as not available.
TEST(Library, OnlyFilesInsideTheStoreFolderAreAvailable) {
    TempDir dir, outside;
    test::writeFile(dir / "Attachments" / "in.txt", "in");
    test::writeFile(outside / "secret.txt", "secret");
    fs::create_symlink(outside / "secret.txt", dir / "Attachments" / "link.txt");
    SmallStore store(dir);
    const int64_t chat = store.chat("+15555550100", {store.handle("+15555550100")});
    // The second case is available although HOME points elsewhere, so "~/Library/Messages" has to
    // be taken as the store's own folder. The link lies inside the folder but leads out of it. The
    // last path climbs two levels and comes down into the other temporary folder, which works
    // because both have the same parent.
    const std::vector<std::pair<std::string, bool>> cases = {
        {(dir / "Attachments" / "in.txt").string(), true},
        {"~/Library/Messages/Attachments/in.txt", true},
        {(dir / "Attachments" / "link.txt").string(), false},
        {"/etc/passwd", false},
        {"~/secret.txt", false},
        {"secret.txt", false},
        {(dir / "Attachments" / ".." / ".." / fs::path(outside.path()).filename() / "secret.txt").string(), false},
    };
    // Message times are the case numbers 0 to 6, so the thread comes back in the order of the
    // table and index i below matches case i.
    for (size_t i = 0; i < cases.size(); ++i)
        store.attachment(store.message(chat, "file " + std::to_string(i), double(i)), cases[i].first);
    const char* savedHome = std::getenv("HOME");
    // Copied into a string because the setenv() below may invalidate the pointer getenv()
    // returned.
    const std::string home = savedHome ? savedHome : "";
    // With HOME and the current directory set to the outside folder, "~/secret.txt" and
    // "secret.txt" both name a file that exists. They are then refused for where they lie, not
    // because nothing is there.
    setenv("HOME", outside.path().c_str(), 1);
    const fs::path savedDirectory = fs::current_path();
    fs::current_path(outside.path());
    Library library = store.open();
    const MessageThread thread = library.thread(library.conversations()->front(), DateRange{});
    // Both settings belong to the whole process, so they are put back before the first ASSERT,
    // which could leave the test early.
    fs::current_path(savedDirectory);
    setenv("HOME", home.c_str(), 1);
    ASSERT_EQ(thread.messages.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        ASSERT_EQ(thread.messages[i].attachments.size(), 1u) << cases[i].first;
        const Attachment& a = thread.messages[i].attachments[0];
        EXPECT_EQ(a.isAvailable, cases[i].second) << cases[i].first;
        EXPECT_EQ(a.readablePath().has_value(), cases[i].second) << cases[i].first;
    }
}

TEST(Library, ConversationByChatGUIDs) {
    TempDir dir;
    SmallStore store(dir);
    store.message(store.chat("a@example.com", {store.handle("a@example.com")}), "old", 100);
    store.message(store.chat("b@example.com", {store.handle("b@example.com")}), "new", 200);
    const Library library = store.open();
    const auto& list = *library.conversations();
    ASSERT_EQ(list.size(), 2u);
    // The guids are given older chat first, yet the answer is the conversation listed first, the
    // newest. The order of the argument does not decide. A guid that no chat has gives no
    // conversation.
    const auto found = library.conversation({list[1].chatGUIDs[0], list[0].chatGUIDs[0]});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, list[0].id);
    EXPECT_FALSE(library.conversation({"nothing"}));
}

// A published list is never changed: a reload publishes a new one.
TEST(Library, ReloadPublishesANewListAndLeavesTheOldOneAlone) {
    TempDir dir;
    SmallStore store(dir);
    store.message(store.chat("a@example.com", {store.handle("a@example.com")}), "old", 100);
    Library library = store.open();
    // Holding this keeps the first list alive across the reload, so it can be compared with the
    // new one.
    const Library::Conversations before = library.conversations();
    // open() closed the writer, so it has to be opened again before the next row.
    store.reopen();
    store.message(store.chat("b@example.com", {store.handle("b@example.com")}), "new", 200);
    library.reload();
    ASSERT_EQ(before->size(), 1u);
    EXPECT_EQ(before->front().lastSnippet, "old");
    ASSERT_EQ(library.conversations()->size(), 2u);
    EXPECT_EQ(library.conversations()->front().lastSnippet, "new");
}

// The scripted library: the friend with three handles on two services is one
// conversation, and each scene reads back as written.
TEST(Library, ScriptedSampleLibrary) {
    TempDir dir;
    Fixture::Options options;
    options.end = Fixture::defaultEnd();
    options.timeZone = "America/Los_Angeles";
    options.small = true;
    Fixture::make(dir / "lib", options);
    Library library(std::make_shared<MessagesDatabase>(dir / "lib" / "Messages" / "chat.db"),
                    std::make_shared<ContactsBook>());
    // The cards are loaded after the library was built with an empty book, so the reload is needed
    // for merging to take them into account.
    library.contacts().load({dir / "lib" / "AddressBook" / "AddressBook-v22.abcddb"});
    library.reload();
    EXPECT_LT(library.conversations()->size(), 9u);  // chats merged
    // Totals over all threads. Only the number of events is pinned exactly; the others just have
    // to show that such messages survive being read.
    int64_t reactions = 0, events = 0, edited = 0, unsent = 0, replies = 0;
    for (const Conversation& c : *library.conversations()) {
        const MessageThread thread = library.thread(c, DateRange::all());
        EXPECT_EQ(thread.conversation.id, c.id);
        for (const Message& m : thread.messages) {
            reactions += static_cast<int64_t>(m.reactions.size());
            events += m.isEvent();
            edited += !m.editHistory.empty();
            unsent += m.isUnsent();
            replies += m.replyToGUID.has_value();
        }
    }
    EXPECT_EQ(events, 2);
    EXPECT_GT(reactions, 0);
    EXPECT_GE(edited, 1);
    EXPECT_GE(unsent, 1);
    EXPECT_GE(replies, 1);
}

// Every field a thread's message carries, as text.
std::string described(const MessageThread& thread) {
    // Two threads are compared as strings, so a missing value must not look like an empty one. An
    // absent text is written "-", while a present one gets a leading "+", which makes an empty
    // text "+" alone. The bar after each part keeps neighbouring fields from running together.
    std::string out;
    const auto add = [&](const auto&... parts) { ((out += parts, out += '|'), ...); };
    const auto optional = [](const std::optional<std::string>& text) { return text ? "+" + *text : std::string("-"); };
    const auto date = [](const std::optional<Date>& d) { return d ? std::to_string(d->seconds) : std::string("-"); };
    const auto person = [&](const std::optional<Participant>& p) { return p ? p->address + optional(p->name) : "-"; };
    for (const Message& m : thread.messages) {
        add(std::to_string(m.id), m.guid, std::to_string(m.rawDate), date(m.date), date(m.dateRead),
            date(m.dateDelivered), m.isFromMe ? "me" : person(m.sender.optional()), m.service, optional(m.subject.optional()), m.text);
        for (const std::string& link : m.links) add(link);
        for (const Attachment& a : m.attachments)
            add(a.guid, optional(a.path), a.name, optional(a.mimeType), std::to_string(a.byteCount),
                a.isAvailable ? "on" : "off");
        for (const Reaction& r : m.reactions) add(r.emoji, r.isFromMe ? "me" : person(r.sender), date(r.date));
        for (const EditVersion& v : m.editHistory) add(v.text, date(v.date));
        add(date(m.editedAt.optional()), date(m.unsentAt.optional()), optional(m.replyToGUID.optional()),
            optional(m.effect.optional()), optional(m.appKind.optional()),
            m.conversationEvent ? m.conversationEvent->text(ExportText::english()) : "-",
            m.isAudioMessage ? "audio" : "", std::to_string(m.chatID), "\n");
    }
    for (const auto& [guid, reply] : thread.replies) add(guid, reply.original, date(reply.date));
    return out;
}

// Threads built on a pool, in batches, are the threads built on the caller's thread.
TEST(Library, TheSameThreadsOnOneThreadAndOnAPool) {
    TempDir dir;
    const Fixture::Result sample =
        Fixture::make(dir / "lib", {Fixture::defaultEnd(), "America/Los_Angeles", 6000, true});
    // Both libraries read the same file and differ only in the number of workers: 0 builds threads
    // on the caller, 3 on a pool.
    const auto open = [&](size_t workers) {
        return Library(std::make_shared<MessagesDatabase>(sample.messagesURL), std::make_shared<ContactsBook>(),
                       ExportLanguage::en, workers);
    };
    Library reference = open(0);
    Library pooled = open(3);
    ASSERT_EQ(pooled.conversations()->size(), reference.conversations()->size());
    size_t messages = 0;
    // Conversations from the reference library are passed to the pooled one as well, which works
    // because both list the same store.
    for (const Conversation& c : *reference.conversations()) {
        const MessageThread whole = reference.thread(c, DateRange::all());
        messages += whole.messages.size();
        EXPECT_EQ(described(pooled.thread(c, DateRange::all())), described(whole)) << c.id;
        Conversation behind = c;  // listed before the store grew: room for fewer messages than come
        behind.messageCount = 1;
        EXPECT_EQ(described(pooled.thread(behind, DateRange::all())), described(whole)) << c.id;
        // A middle message is needed to cut the thread. With two messages the range starts at the
        // second, with five at the third, so the batches are also checked with the beginning left
        // out.
        if (whole.messages.size() < 2) continue;
        const DateRange later{whole.messages[whole.messages.size() / 2].date, std::nullopt};
        EXPECT_EQ(described(pooled.thread(c, later)), described(reference.thread(c, later))) << c.id;
    }
    EXPECT_GT(messages, 5000u);  // batches of 1024 rows, several on the pool at once
}

}  // namespace
}  // namespace quirewell
