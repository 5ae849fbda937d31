/*
 * Turns hand-made message, reaction and attachment rows into messages and checks which rows
 * survive, which reactions stay on a message, and how names, dates and attachments are filled in.
 * The row and reaction helpers make the input, and build hands it to ThreadBuilder::build together
 * with the callbacks lookup, resolve and exists. Two tests feed a ThreadBuilder::Builder row by
 * row instead, one out of order and one with a pool, and use build on the ordered rows as the
 * reference.
 */
#include "core/library/ThreadBuilder.h"
#include "fixtures/SummaryInfoWriter.h"

#include <gtest/gtest.h>

#include "core/store/AppleTime.h"
#include "fixtures/AttributedBodyWriter.h"
#include "core/store/SummaryInfo.h"

namespace quirewell {
namespace {

using MessageRow = MessagesDatabase::MessageRow;
using AttachmentRow = MessagesDatabase::AttachmentRow;

// Handles 1 and 2 are named people; 3 is listed without a name; others are unknown.
std::optional<Participant> lookup(int64_t id) {
    switch (id) {
        case 1: return Participant{"+15555550101", "Ana María López"};
        case 2: return Participant{"jo@example.com", "Jo-Ann Reyes"};
        case 3: return Participant{"+15555550103", std::nullopt};
        default: return std::nullopt;
    }
}

std::optional<std::string> resolve(const std::optional<std::string>& name) {
    // An absent or empty file name gives no path, so such an attachment has nothing to look for;
    // "a.jpg" gives "/store/a.jpg".
    if (!name || name->empty()) return std::nullopt;
    return "/store/" + *name;
}

// Decides by the text of the path and does not touch the disk: "/store/a.jpg" exists,
// "/store/missing.mov" does not.
bool exists(const std::string& path) { return path.find("missing") == std::string::npos; }

// An incoming message in chat 7, from handle 1 unless told otherwise. Fields not set here keep the
// defaults of MessageRow, and tests change them afterwards.
MessageRow row(int64_t id, const std::string& text, int64_t handle = 1, bool fromMe = false) {
    MessageRow r;
    r.id = id;
    // Reactions find their target by this text, so "G1" in the tests means the message with id 1.
    r.guid = "G" + std::to_string(id);
    r.text = text;
    r.handleID = handle;
    r.isFromMe = fromMe;
    // Ids one apart are 1'000'000'000 raw units apart, so a higher id is also a later date. Id 2
    // gives 700'000'002'000'000'000.
    r.date = 700'000'000'000'000'000 + id * 1'000'000'000;
    r.service = "iMessage";
    r.chatID = 7;
    return r;
}

// A reaction is an ordinary row with no text that names a target GUID and a type code. In the
// cases below 2000 is love, 2001 like, 2006 a custom emoji and 1000 a sticker; 3000, 3001 and 3006
// take back what the codes 1000 lower added.
MessageRow reaction(int64_t id, const std::string& target, int64_t code, int64_t handle = 1, bool fromMe = false,
                    std::optional<std::string> emoji = std::nullopt) {
    MessageRow r = row(id, "", handle, fromMe);
    r.associatedGUID = target;
    r.associatedType = code;
    r.associatedEmoji = std::move(emoji);
    return r;
}

// Attachments are keyed by the id of the message row they belong to; most tests pass none.
std::vector<Message> build(const std::vector<MessageRow>& rows,
                           const std::unordered_map<int64_t, std::vector<AttachmentRow>>& attachments = {}) {
    return ThreadBuilder::build(rows, attachments, lookup, resolve, exists);
}

// Keeps the order of the reactions, so comparing the result checks their order as well as their
// content.
std::vector<std::string> emojis(const Message& m) {
    std::vector<std::string> out;
    for (const Reaction& r : m.reactions) out.push_back(r.emoji);
    return out;
}

TEST(ThreadBuilder, ReactionsAreReplacedPerSenderAndStickersAccumulate) {
    struct Case {
        const char* name;
        // Reaction rows in the order they happened; the target message is added in the loop.
        std::vector<MessageRow> reactions;
        // The emojis left on message 1, in order.
        std::vector<std::string> expected;
    };
    const std::string love = "\u2764\uFE0F", like = "\U0001F44D", sticker = "\U0001F3F7\uFE0F";
    // A new reaction drops the sender's earlier one and goes to the end, while stickers are left
    // alone. In "a replacement comes after the others" person 1 likes, person 2 likes, person 1
    // adds a sticker and then a love: the first like goes, which leaves like, sticker, love. A
    // removal with 3001 takes only the like, but 3006 takes the person's sticker too. Handles 8
    // and 9 are both unknown and count as one sender, so the second replaces the first.
    const Case cases[] = {
        {"like then love", {reaction(2, "G1", 2001), reaction(3, "G1", 2000)}, {love}},
        {"two people", {reaction(2, "G1", 2001, 1), reaction(3, "G1", 2000, 2)}, {like, love}},
        {"a replacement comes after the others", {reaction(2, "G1", 2001, 1), reaction(3, "G1", 2001, 2),
                                                   reaction(4, "G1", 1000, 1), reaction(5, "G1", 2000, 1)},
         {like, sticker, love}},
        {"a removal leaves the others", {reaction(2, "G1", 2000, 1), reaction(3, "G1", 2001, 2),
                                          reaction(4, "G1", 3000, 1), reaction(5, "G1", 2000, 1)}, {like, love}},
        {"stickers stay", {reaction(2, "G1", 1000), reaction(3, "G1", 1000), reaction(4, "G1", 2001)},
         {sticker, sticker, like}},
        {"emoji removal clears all of a person", {reaction(2, "G1", 1000), reaction(3, "G1", 2001),
                                                   reaction(4, "G1", 3006)}, {}},
        {"like removal clears only like", {reaction(2, "G1", 1000), reaction(3, "G1", 2001), reaction(4, "G1", 3001)},
         {sticker}},
        {"p:0/ and bp: forms", {reaction(2, "p:0/G1", 2001, 1), reaction(3, "bp:G1", 2000, 2)}, {like, love}},
        {"empty emoji falls back", {reaction(2, "G1", 2006, 1, false, "")}, {"\U0001F642"}},
        {"custom emoji", {reaction(2, "G1", 2006, 1, false, "\U0001F389")}, {"\U0001F389"}},
        {"me and an unknown handle differ", {reaction(2, "G1", 2001, 0, true), reaction(3, "G1", 2000, 9)},
         {like, love}},
        {"two unknown handles are one sender", {reaction(2, "G1", 2001, 8), reaction(3, "G1", 2000, 9)}, {love}},
        {"unknown target is lost", {reaction(2, "G404", 2001)}, {}},
    };
    for (const auto& c : cases) {
        std::vector<MessageRow> rows = c.reactions;
        // With two or more reactions the message goes in at index 1, so the first reaction comes
        // before its own target. A single reaction follows its message.
        rows.insert(rows.begin() + (rows.size() > 1 ? 1 : 0), row(1, "hello"));  // order does not matter
        const auto messages = build(rows);
        // Reaction rows must not show up as messages, not even the one whose target G404 is not
        // among the rows.
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(emojis(messages[0]), c.expected) << c.name;
    }
}

TEST(ThreadBuilder, RowsInAnyOrderArePlacedByTheirOrder) {
    const std::vector<MessageRow> rows = {row(1, "one"), reaction(2, "G1", 2001), row(3, "three"),
                                          reaction(4, "G1", 2000), row(5, "five")};
    // The rows in their proper order give the reference for the shuffled run.
    const std::vector<Message> expected = build(rows);
    // Store order, with message 3 and a reaction seen twice (two chats).
    const size_t arrival[] = {4, 3, 2, 0, 1, 2, 3};
    const ThreadBuilder::AttachmentRows none;
    ThreadBuilder::Builder builder(none, lookup, resolve, exists);
    for (size_t i : arrival) {
        // The order passed with each row is its date, then 0, then its id. It lets finish put the
        // rows in place whatever the order of the add calls.
        const MessagesDatabase::RowOrder order{rows[i].date, 0, rows[i].id};
        // Passes a copy, because rows 2 and 3 are added twice and are read again on the second
        // pass.
        builder.add(MessageRow(rows[i]), order);
    }
    const std::vector<Message> placed = builder.finish();
    EXPECT_EQ(placed, expected);
    // The second copy of "three" is dropped rather than listed as a fourth message.
    ASSERT_EQ(placed.size(), 3u);
    // The love (id 4) arrives before the like (id 2), yet it replaces the like because its place
    // in the order is later.
    EXPECT_EQ(emojis(placed[0]), (std::vector<std::string>{"\u2764\uFE0F"}));
}

// Two messages with one GUID lie in different parts of the search for
// reaction targets on a pool; the later still takes the reactions.
TEST(ThreadBuilder, TheLastMessageWithATargetsGUIDTakesItsReactionsOnAPool) {
    std::vector<MessageRow> rows;
    for (int64_t id = 1; id <= 40; ++id) rows.push_back(row(id, "m" + std::to_string(id)));
    // Indexes 2 and 34 are the messages with ids 3 and 35, far enough apart among 40 rows to be
    // searched separately.
    rows[2].guid = rows[34].guid = "DUP";
    rows.push_back(reaction(41, "DUP", 2001));
    const ThreadBuilder::AttachmentRows none;
    // Declared before the builder, so it is destroyed after the builder that holds its address.
    WorkerPool pool(4);
    ThreadBuilder::Builder builder(none, lookup, resolve, exists, &pool);
    // No order is passed here: the rows are added in the sequence they belong in.
    for (const MessageRow& r : rows) builder.add(MessageRow(r));
    const std::vector<Message> placed = builder.finish();
    ASSERT_EQ(placed.size(), 40u);
    EXPECT_TRUE(placed[2].reactions.empty());
    EXPECT_EQ(emojis(placed[34]), (std::vector<std::string>{"\U0001F44D"}));
    // Working on a pool must not change the outcome, so the same rows built without one give equal
    // messages.
    EXPECT_EQ(placed, build(rows));
}

// A reaction code alone does not make a reaction; the row also needs a target GUID. Without one it
// follows the rules for plain messages.
TEST(ThreadBuilder, ReactionRowWithoutTargetIsAnOrdinaryRow) {
    MessageRow r = row(2, "");
    r.associatedType = 2001;  // no associated GUID
    // The row has neither text nor subject, so it is dropped as empty and just "x" is left.
    EXPECT_TRUE(build({row(1, "x"), r}).size() == 1);
    // A subject is content, so the same row now stays as a second message, reaction code and all.
    r.subject = "Subject";
    EXPECT_EQ(build({row(1, "x"), r}).size(), 2u);
}

TEST(ThreadBuilder, GroupEventsAndTheirParties) {
    struct Case {
        int64_t itemType, action;
        std::optional<std::string> title;
        // Position of the expected alternative in event.kind.
        size_t kindIndex;
    };
    // Type 1 is told apart by its action, 0 or 1. Type 2 goes by the title: "Trip" gives index 2,
    // while an empty or absent title gives index 3. Type 3 gives 4 for action 1, 5 for action 2,
    // and 6 for action 0.
    const Case cases[] = {
        {1, 0, {}, 0}, {1, 1, {}, 1}, {2, 0, "Trip", 2}, {2, 0, "", 3}, {2, 0, {}, 3},
        {3, 1, {}, 4}, {3, 2, {}, 5},  {3, 0, {}, 6},
    };
    for (const auto& c : cases) {
        MessageRow r = row(1, "", 1);
        r.itemType = c.itemType;
        r.groupActionType = c.action;
        r.groupTitle = c.title;
        // Handle 3 is listed without a name, so the event shows its number in formatted form;
        // handle 1 shows its name.
        r.otherHandle = 3;
        const auto messages = build({r});
        ASSERT_EQ(messages.size(), 1u);
        // Must hold before the event is read through the optional below.
        ASSERT_TRUE(messages[0].conversationEvent);
        const auto& event = *messages[0].conversationEvent;
        EXPECT_EQ(event.kind.index(), c.kindIndex) << c.itemType << "/" << c.action;
        EXPECT_EQ(event.actor, "Ana María López");
        EXPECT_EQ(event.other, "+1 (555) 555-0103");
    }
    // For an own row with handle 0 the event says byMe and leaves the actor empty. No other handle
    // is set, so that party is empty too.
    MessageRow mine = row(1, "", 0, true);
    mine.itemType = 1;
    const auto event = build({mine})[0].conversationEvent;
    EXPECT_TRUE(event->byMe);
    EXPECT_FALSE(event->actor);
    EXPECT_FALSE(event->other);
}

TEST(ThreadBuilder, DropRules) {
    // No text, and the one attachment is hidden, which does not count as content. Item type 6 does
    // not save the row as an event either.
    MessageRow hiddenOnly = row(1, "");
    hiddenOnly.itemType = 6;
    AttachmentRow hidden;
    hidden.messageID = 1;
    hidden.guid = "A";
    hidden.hidden = true;
    EXPECT_TRUE(build({hiddenOnly}, {{1, {hidden}}}).empty());

    // A subject is enough to keep a row without text.
    MessageRow subjectOnly = row(2, "");
    subjectOnly.subject = "Hi";
    EXPECT_EQ(build({subjectOnly}).size(), 1u);

    // U+FFFC marks the place of an attachment in the text. A text of such marks and white space
    // counts as empty.
    MessageRow placeholders = row(3, "\uFFFC \uFFFC\n");
    placeholders.effectStyle = "com.apple.MobileSMS.expressivesend.impact";
    EXPECT_TRUE(build({placeholders}).empty());  // an effect does not save an empty message

    // An app message is kept without any text, and the end of its bundle id gives the label
    // "Poll".
    MessageRow app = row(4, "");
    app.balloonBundleID = "com.apple.messages.MSMessageExtensionBalloonPlugin:0000:com.apple.Polls";
    ASSERT_EQ(build({app}).size(), 1u);
    EXPECT_EQ(build({app})[0].appKind, "Poll");
}

TEST(ThreadBuilder, EditsAndUnsending) {
    const Date editDate{700'000'100.0};
    MessageRow edited = row(1, "Edited message");
    edited.dateEdited = AppleTime::raw(editDate);
    // The summary lists both versions, the second being the text now shown. The empty second list
    // means that no part was unsent.
    edited.summaryInfo = toBytes(SummaryInfoWriter::encode({EditVersion{"First", Date{700'000'050.0}}, EditVersion{"Edited message", editDate}}, {}));
    const auto m = build({edited})[0];
    ASSERT_TRUE(m.editedAt);
    // Compared with a tolerance, since the date goes to raw units and back through floating point.
    EXPECT_NEAR(m.editedAt->seconds, editDate.seconds, 1e-6);
    // The history holds earlier versions only, so the current text is left out and "First"
    // remains.
    ASSERT_EQ(m.editHistory.size(), 1u);
    EXPECT_EQ(m.editHistory[0].text, "First");

    // The summary still lists the versions, but without an edit date the message counts as not
    // edited and shows no history.
    edited.dateEdited = 0;
    EXPECT_TRUE(build({edited})[0].editHistory.empty());

    MessageRow unsent = row(2, "");
    // Part 0 is listed as unsent. That keeps the row although it has no text.
    unsent.summaryInfo = toBytes(SummaryInfoWriter::encode({}, {0}));
    auto u = build({unsent});
    ASSERT_EQ(u.size(), 1u);
    // The time of unsending comes from the best date at hand: the retraction date, else the edit
    // date, else the message's own date. The steps below add these dates one at a time, so
    // 700'000'100 is used first and 700'000'200 then takes over.
    EXPECT_EQ(u[0].unsentAt, u[0].date);
    unsent.dateEdited = AppleTime::raw(editDate);
    EXPECT_NEAR(build({unsent})[0].unsentAt->seconds, editDate.seconds, 1e-6);
    unsent.dateRetracted = AppleTime::raw(Date{700'000'200.0});
    EXPECT_NEAR(build({unsent})[0].unsentAt->seconds, 700'000'200.0, 1e-6);
}

TEST(ThreadBuilder, AttachmentsFollowTheBodyOrder) {
    MessageRow r = row(1, "");
    // The body holds two attachment marks, for C and then A, while the rows below come as A, B, C.
    // The body decides first and B, which it does not mention, goes last: C, A, B.
    r.body = toBytes(AttributedBodyWriter::archive("\uFFFC\uFFFC", {"C", "A"}));
    // The file name passes through resolve and exists; the transfer name is the one meant for
    // display.
    const auto attachment = [](const std::string& guid, std::optional<std::string> file,
                               std::optional<std::string> transfer) {
        AttachmentRow a;
        a.messageID = 1;
        a.guid = guid;
        a.filename = std::move(file);
        a.transferName = std::move(transfer);
        a.totalBytes = 10;
        return a;
    };
    const std::unordered_map<int64_t, std::vector<AttachmentRow>> rows = {
        {1, {attachment("A", "a.jpg", "Photo.jpg"), attachment("B", "missing.mov", std::nullopt),
             attachment("C", std::nullopt, std::nullopt)}}};
    const auto m = build({r}, rows)[0];
    ASSERT_EQ(m.attachments.size(), 3u);
    EXPECT_EQ(m.attachments[0].guid, "C");
    // C has neither a transfer name nor a file name, so it gets the general name. With no path it
    // cannot be available.
    EXPECT_EQ(m.attachments[0].name, "Attachment");
    EXPECT_FALSE(m.attachments[0].isAvailable);
    EXPECT_EQ(m.attachments[1].guid, "A");
    // The transfer name wins over the file name a.jpg.
    EXPECT_EQ(m.attachments[1].name, "Photo.jpg");
    EXPECT_EQ(m.attachments[1].kind, AttachmentKind::image);
    EXPECT_TRUE(m.attachments[1].isAvailable);
    // Without a transfer name the file name is shown. Its path contains "missing", so exists turns
    // it down, but the kind is still known.
    EXPECT_EQ(m.attachments[2].name, "missing.mov");
    EXPECT_EQ(m.attachments[2].kind, AttachmentKind::video);
    EXPECT_FALSE(m.attachments[2].isAvailable);

    // This message has no body to give an order, so the order of the rows stands.
    MessageRow plain = row(2, "x");
    const std::unordered_map<int64_t, std::vector<AttachmentRow>> plainRows = {
        {2, {attachment("A", "a.jpg", {}), attachment("B", "b.jpg", {})}}};
    const auto p = build({plain}, plainRows)[0];
    EXPECT_EQ(p.attachments[0].guid, "A");
    EXPECT_EQ(p.attachments[1].guid, "B");
}

TEST(ThreadBuilder, BodyWinsOverTheColumn) {
    MessageRow r = row(1, "column text");
    // This body decodes to an empty text, which still counts as an answer and hides the column's
    // text.
    r.body = toBytes(AttributedBodyWriter::archive(""));
    r.subject = "s";  // keeps the empty message
    EXPECT_EQ(build({r})[0].text, "");
    r.body = Bytes{0x01, 0x02};  // does not decode: the column is used
    EXPECT_EQ(build({r})[0].text, "column text");
}

TEST(ThreadBuilder, EffectsAndAppKinds) {
    using ThreadBuilder::appKind;
    using ThreadBuilder::effect;
    // Known effects get a display name of their own, whatever the id says: "impact" becomes
    // "Slam".
    EXPECT_EQ(effect("com.apple.messages.effect.CKHappyBirthdayEffect"), "Balloons");
    EXPECT_EQ(effect("com.apple.MobileSMS.expressivesend.impact"), "Slam");
    // An unknown effect is named by the part after its last dot.
    EXPECT_EQ(effect("com.example.Unknown"), "Unknown");
    // There is no text between or after the dots, so the whole id is returned instead of an empty
    // name.
    EXPECT_EQ(effect("..."), "...");
    EXPECT_FALSE(effect(""));
    EXPECT_FALSE(effect(std::nullopt));
    // Link previews are not apps. The id also contains "poll", so this checks that the link rule
    // wins over the poll rule.
    EXPECT_FALSE(appKind("com.apple.messages.URLBalloonProvider.poll"));
    EXPECT_EQ(appKind("com.apple.Handwriting.HandwritingProvider"), "Handwritten message");
    // The name is found inside the id, not just at its start or end.
    EXPECT_EQ(appKind("x.gamepigeon.y"), "Game");
    // Any other id that is not empty gets the general label.
    EXPECT_EQ(appKind("com.example.other"), "iMessage app");
    EXPECT_FALSE(appKind(""));
}

TEST(ThreadBuilder, ZeroDatesAreTheDistantPast) {
    MessageRow r = row(1, "x");
    // A raw date of 0 stands for no date. It must become the distant past and not the moment where
    // the raw scale begins.
    r.date = 0;
    MessageRow like = reaction(2, "G1", 2001);
    like.date = 0;
    const auto m = build({r, like})[0];
    EXPECT_EQ(m.date, Date::distantPast());
    EXPECT_EQ(m.reactions[0].date, Date::distantPast());
    // The raw value is passed on unchanged next to the converted date.
    EXPECT_EQ(m.rawDate, 0);
}

}  // namespace
}  // namespace quirewell
