/*
 * Fixes the canonical text that a thread's fingerprint is the SHA-256 of, and which facts of a
 * message enter it. WorkedExample supplies a small thread with one real file, whose text and hash
 * are written out here as literals. Further tests change one field at a time and compare hashes,
 * or look at a single line from Fingerprint::messageLine. The rest cover the attachment hashes
 * that come with the result, and long threads computed with several worker counts or told to stop.
 * A change to the line format shows up here as a different literal hash.
 */
#include "core/export/Fingerprint.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/export/AttachmentMedia.h"
#include "core/text/ExportText.h"
#include "core/base/Sha256.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

// Milliseconds, the unit of the dates in the canonical lines, so the numbers below can be compared
// with the expected text directly. 1709285400000 is 2024-03-01 09:30:00 UTC.
Date utc(int64_t unixMilliseconds) { return Date::fromUnixMilliseconds(unixMilliseconds); }

// The made-up thread of two messages whose canonical text is fixed to the byte.
struct WorkedExample {
    // Holds note.txt, which is read when the thread is hashed, so the example must outlive each
    // computation on its thread or on a copy of it.
    test::TempDir dir;
    MessageThread thread;

    WorkedExample() {
        const std::string note = (dir / "note.txt").string();
        test::writeFile(note, "abc");
        // Given with iMessage first, while the expected header has SMS first. That is their byte
        // order, as "S" is 0x53 and "i" is 0x69.
        thread.conversation.chatGUIDs = {"iMessage;-;+15555550100", "SMS;-;+15555550100"};

        Message lunch;
        lunch.id = 1;
        lunch.guid = "M-1";
        lunch.date = utc(1709285400000);
        lunch.sender = Participant{"+15555550100", "Ana"};
        lunch.service = "iMessage";
        lunch.text = "Lunch at 1?";
        lunch.reactions.push_back(Reaction{ReactionKind::love, "\u2764\uFE0F", true, std::nullopt, utc(1709285460000)});

        // From the user, with no sender, so its line has no "h". The half second in the date shows
        // that milliseconds are kept, and the edit, the reply and the attachment bring in the
        // members that the first message lacks.
        Message sure;
        sure.id = 2;
        sure.guid = "M-2";
        sure.date = utc(1709285535500);
        sure.isFromMe = true;
        sure.service = "iMessage";
        sure.text = "Sure / see you there";
        sure.replyToGUID = "M-1";
        sure.editedAt = utc(1709285600000);
        sure.editHistory = {EditVersion{"Sure", std::nullopt}};
        sure.attachments.push_back(
            Attachment::make("A-1", note, "note.txt", "text/plain", "public.plain-text", 3, false, true));
        thread.messages = {lunch, sure};
    }

    // Takes a new AttachmentMedia on each call, so nothing one of them may hold about a file is
    // carried into the next hash. The test that rewrites note.txt between two calls relies on
    // this.
    std::string hexOf(const MessageThread& t) {
        AttachmentMedia media;
        return Fingerprint::compute(t, media).hex;
    }
};

// Builds the hashed text from the public pieces, the header lines and one line per message, so
// that a test can show it next to the hash. An attachment that is unavailable, has no path or
// cannot be hashed gets an empty string.
std::string canonicalText(const MessageThread& thread, AttachmentMedia& media) {
    std::string text = Fingerprint::headerLines(thread.conversation);
    for (const Message& message : thread.messages)
        text += Fingerprint::messageLine(message, [&](const Attachment& a) {
            return a.isAvailable && a.path ? media.sha256(*a.path).value_or("") : "";
        });
    return text;
}

TEST(Fingerprint, WorkedExampleGivesItsTextAndHex) {
    WorkedExample example;
    AttachmentMedia media;
    const std::string text = canonicalText(example.thread, media);
    // Members stand in alphabetical order, and those without a value are left out: the first
    // message has no "a", "e" or "rt", the second no "h" or "r". The slash in "Sure / see you
    // there" is not escaped, and the user's own reaction is written as "me".
    EXPECT_EQ(text,
              "quirewell-fingerprint v1\n"
              "chats SMS;-;+15555550100,iMessage;-;+15555550100\n"
              "{\"d\":1709285400000,\"f\":0,\"g\":\"M-1\",\"h\":\"+15555550100\",\"r\":[[\"\u2764\uFE0F\",\"me\","
              "1709285460000]],\"s\":\"iMessage\",\"t\":\"Lunch at 1?\"}\n"
              "{\"a\":[{\"b\":3,\"h\":\"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\",\"n\":"
              "\"note.txt\"}],\"d\":1709285535500,\"e\":1709285600000,\"eh\":[\"Sure\"],\"f\":1,\"g\":\"M-2\","
              "\"rt\":\"M-1\",\"s\":\"iMessage\",\"t\":\"Sure / see you there\"}\n");
    // Bytes, not characters: the heart with its variation selector takes six of them.
    EXPECT_EQ(text.size(), 419u);

    const Fingerprint::Result result = Fingerprint::compute(example.thread, media);
    // The literal pins the format, and the next line ties it to the text above. If just this one
    // fails, look at the text comparison first, as it shows what has changed.
    EXPECT_EQ(result.hex, "2828c5cc415c635853ad968f04319c020d2eda104906ff1291ea929449264ba1");
    EXPECT_EQ(result.hex, Sha256::hex(text));
    ASSERT_EQ(result.attachmentHashes.size(), 1u);
    EXPECT_EQ(result.attachmentHashes.at("A-1"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A second run with the same media object must give the same hash.
    EXPECT_EQ(Fingerprint::compute(example.thread, media).hex, result.hex);
}

TEST(Fingerprint, EmptyThreadHashesTheHeaderLinesOnly) {
    MessageThread thread;
    AttachmentMedia media;
    // The space after "chats" stays even with no GUID to follow it, and it is part of what is
    // hashed.
    EXPECT_EQ(Fingerprint::headerLines(thread.conversation), "quirewell-fingerprint v1\nchats \n");
    EXPECT_EQ(Fingerprint::compute(thread, media).hex, Sha256::hex("quirewell-fingerprint v1\nchats \n"));
}

// A long thread's fingerprint asks the stop as it goes, and gives the same hex
// and file hashes whether its lines are written on workers or not.
TEST(Fingerprint, ALongThreadIsTheSameOnWorkersAndStopsWhenAsked) {
    test::TempDir dir;
    MessageThread thread;
    AttachmentMedia media;
    for (int i = 0; i < 10000; ++i) {
        Message m;
        m.guid = "g" + std::to_string(i);
        m.date = Date::fromUnixSeconds(1.7e9 + i);
        m.text = "text " + std::to_string(i);
        // True for 0, 997, 1994 and so on up to 9970, which makes the 11 files expected below.
        // They are spread over the thread, so that different workers can meet them.
        if (i % 997 == 0) {
            const std::string path = (dir / ("file" + std::to_string(i))).string();
            test::writeFile(path, "bytes of " + std::to_string(i));
            m.attachments.push_back(Attachment::make("A" + std::to_string(i), path, "f.txt", "text/plain",
                                                     "public.plain-text", 9, false, true));
        }
        thread.messages.push_back(std::move(m));
    }
    const Fingerprint::Result serial = Fingerprint::compute(thread, media);
    ASSERT_EQ(serial.attachmentHashes.size(), 11u);
    // 10000 lines do not divide evenly by 3, so that count covers shares of unequal length. The
    // hash depends on the order of the lines, so they must be joined in thread order whichever
    // worker finishes first.
    for (const size_t workers : {size_t{1}, size_t{3}, size_t{8}}) {
        const auto onWorkers = Fingerprint::compute(thread, media, Control{}, workers);
        EXPECT_EQ(onWorkers.hex, serial.hex) << workers;
        EXPECT_EQ(onWorkers.attachmentHashes, serial.attachmentHashes) << workers;
    }
    int asked = 0;
    // The condition is false on every call, so it counts the questions without stopping anything.
    // At least two are needed to show that the stop is asked during the work and not just once.
    const auto counted = Fingerprint::compute(thread, media, Control{[&] { return ++asked < 0; }, {}});
    EXPECT_EQ(counted.hex, serial.hex);
    EXPECT_GE(asked, 2);
    // A stop that is true from the start must end in Stopped, not in a partial result, with and
    // without workers.
    for (const size_t workers : {size_t{0}, size_t{3}})
        EXPECT_THROW(Fingerprint::compute(thread, media, Control{[] { return true; }, {}}, workers), Stopped);
}

TEST(Fingerprint, EveryShownFactChangesItAndNoOtherDoes) {
    using Edit = std::function<void(Message&)>;
    // Each edit is applied to the first message, which has a sender and a reaction; the edits that
    // reach into those depend on it. The date moves by 0.001 s, one unit of the millisecond value
    // in the line.
    const std::vector<std::pair<const char*, Edit>> changing = {
        {"text", [](Message& m) { m.text += "!"; }},
        {"service", [](Message& m) { m.service = "SMS"; }},
        {"sender address", [](Message& m) { m.sender = Participant{"+15555550199", m.sender->name}; }},
        {"date", [](Message& m) { m.date = m.date.adding(0.001); }},
        {"from me", [](Message& m) { m.isFromMe = true; }},
        {"subject", [](Message& m) { m.subject = "Hi"; }},
        {"edit", [](Message& m) { m.editedAt = m.date; }},
        {"unsent", [](Message& m) { m.unsentAt = m.date; }},
        {"reply", [](Message& m) { m.replyToGUID = "M-0"; }},
        {"reaction emoji", [](Message& m) { m.reactions[0].emoji = "\U0001F44D"; }},
        {"reaction date", [](Message& m) { m.reactions[0].date = m.reactions[0].date.adding(1); }},
        {"reaction from me", [](Message& m) { m.reactions[0].isFromMe = false; }},
        {"event", [](Message& m) { m.conversationEvent = ConversationEvent{ConversationEvent::Left{}, false, "Ana", {}}; }},
    };
    // Facts that may differ between two readings of the same conversation without a change in what
    // was said. A contact renamed from "Ana" to "Other" keeps the hash because the address is
    // written, not the name, and a reaction counts by its emoji and not its kind.
    const std::vector<std::pair<const char*, Edit>> unchanged = {
        {"effect", [](Message& m) { m.effect = "Confetti"; }},
        {"app kind", [](Message& m) { m.appKind = "Poll"; }},
        {"links", [](Message& m) { m.links = {"https://example.com"}; }},
        {"read date", [](Message& m) { m.dateRead = m.date; }},
        {"row id", [](Message& m) { m.id = 99; }},
        {"sender name", [](Message& m) { m.sender = Participant{m.sender->address, "Other"}; }},
        {"chat id", [](Message& m) { m.chatID = 7; }},
        {"reaction kind", [](Message& m) { m.reactions[0].kind = ReactionKind::emoji; }},
    };
    WorkedExample example;
    const std::string base = example.hexOf(example.thread);
    for (const auto& [name, edit] : changing) {
        // A new copy for every edit, so that each one is compared with the base by itself and
        // edits do not add up.
        MessageThread changed = example.thread;
        edit(changed.messages[0]);
        EXPECT_NE(example.hexOf(changed), base) << name;
    }
    for (const auto& [name, edit] : unchanged) {
        MessageThread changed = example.thread;
        edit(changed.messages[0]);
        EXPECT_EQ(example.hexOf(changed), base) << name;
    }
}

TEST(Fingerprint, AttachmentFactsThatCountAndThoseThatDoNot) {
    using Edit = std::function<void(Attachment&)>;
    WorkedExample example;
    const std::string base = example.hexOf(example.thread);
    // These work on the second message, which has the attachment. Marking it unavailable changes
    // the hash of the thread because the file's own hash is then written as an empty string.
    const std::vector<std::pair<const char*, Edit>> changing = {
        {"name", [](Attachment& a) { a.name = "other.txt"; }},
        {"size", [](Attachment& a) { a.byteCount = 4; }},
        {"unavailable", [](Attachment& a) { a.isAvailable = false; }},
    };
    // The GUID is the key in attachmentHashes but is not written in the line, so a new one leaves
    // the fingerprint as it was.
    const std::vector<std::pair<const char*, Edit>> unchanged = {
        {"mime", [](Attachment& a) { a.mimeType = "application/octet-stream"; }},
        {"guid", [](Attachment& a) { a.guid = "A-9"; }},
        {"kind", [](Attachment& a) { a.kind = AttachmentKind::image; }},
        {"sticker", [](Attachment& a) { a.isSticker = true; }},
    };
    for (const auto& [name, edit] : changing) {
        MessageThread changed = example.thread;
        edit(changed.messages[1].attachments[0]);
        EXPECT_NE(example.hexOf(changed), base) << name;
    }
    for (const auto& [name, edit] : unchanged) {
        MessageThread changed = example.thread;
        edit(changed.messages[1].attachments[0]);
        EXPECT_EQ(example.hexOf(changed), base) << name;
    }
    // The file's bytes count too, through its hash.
    test::writeFile(example.dir / "note.txt", "abd");
    // "abd" is as long as "abc" and the recorded size is still 3, so the file's hash is the one
    // thing that can make the difference.
    EXPECT_NE(example.hexOf(example.thread), base);
}

TEST(Fingerprint, UnhashedAttachmentsWriteTheEmptyHash) {
    test::TempDir dir;
    Message message;
    message.guid = "M";
    // Three ways to have no hash: the path leads to no file, the attachment is marked unavailable,
    // or it has no path. Each keeps an entry with an empty string, so a missing key can be told
    // from a file that could not be hashed.
    message.attachments = {
        Attachment::make("gone", (dir / "missing.bin").string(), "missing.bin", {}, {}, 1, false, true),
        Attachment::make("off", (dir / "x").string(), "x", {}, {}, 1, false, false),
        Attachment::make("nopath", std::nullopt, "y", {}, {}, 1, false, true),
    };
    MessageThread thread;
    thread.messages = {message};
    AttachmentMedia media;
    const Fingerprint::Result result = Fingerprint::compute(thread, media);
    EXPECT_EQ(result.attachmentHashes,
              (std::map<std::string, std::string>{{"gone", ""}, {"off", ""}, {"nopath", ""}}));
    EXPECT_EQ(Fingerprint::attachmentHashes(thread, media), result.attachmentHashes);
}

// The hashes alone, as the CSV export takes them: a GUID seen twice keeps its last hash.
TEST(Fingerprint, AttachmentHashesAloneAreThoseOfTheWholeFingerprint) {
    WorkedExample example;
    // The copy keeps the attachment's GUID A-1 but is unavailable. Its empty hash comes last and
    // replaces the real one; once the message is removed, the 64 hex digits are back.
    Message again = example.thread.messages.back();
    again.guid = "M-3";
    again.attachments.front().isAvailable = false;
    example.thread.messages.push_back(again);
    AttachmentMedia media;
    const auto hashes = Fingerprint::attachmentHashes(example.thread, media);
    EXPECT_EQ(hashes, Fingerprint::compute(example.thread, media).attachmentHashes);
    EXPECT_EQ(hashes, (std::map<std::string, std::string>{{"A-1", ""}}));
    example.thread.messages.pop_back();
    EXPECT_EQ(Fingerprint::attachmentHashes(example.thread, media).at("A-1").size(), 64u);
}

TEST(Fingerprint, LineEscapesAndOptionalMembers) {
    Message message;
    message.guid = "G";
    // The far past comes out as a negative number of milliseconds, so the date must be written as
    // a signed value.
    message.date = Date::distantPast();
    message.text = "a/b \"q\" \\ line\nnext\x01 \xff";
    message.editedAt = Date::fromUnixMilliseconds(5);
    message.reactions.push_back(Reaction{ReactionKind::like, "<", false, std::nullopt, Date::fromUnixMilliseconds(0)});
    const std::string line = Fingerprint::messageLine(message, [](const Attachment&) { return std::string(); });
    EXPECT_EQ(line,
              "{\"d\":-62135769600000,\"e\":5,\"eh\":[],\"f\":0,\"g\":\"G\",\"r\":[[\"<\",\"\",0]],\"s\":\"\","
              "\"t\":\"a/b \\\"q\\\" \\\\ line\\nnext\\u0001 \uFFFD\"}\n");
}

TEST(Fingerprint, GroupEventSentenceIsEnglish) {
    Message message;
    message.guid = "E";
    message.conversationEvent = ConversationEvent{ConversationEvent::Named{"Trip"}, false, "Ana", std::nullopt};
    const std::string line = Fingerprint::messageLine(message, [](const Attachment&) { return std::string(); });
    // The sentence is taken in English whatever language an export has, so the fingerprint does
    // not depend on it. The search finds it in the line as long as it holds no character that JSON
    // escapes; the last check makes sure it names the new title.
    const std::string sentence = message.conversationEvent->text(ExportText::english());
    EXPECT_NE(line.find("\"v\":\"" + sentence + "\""), std::string::npos) << line;
    EXPECT_NE(sentence.find("Trip"), std::string::npos);
}

}  // namespace
}  // namespace quirewell
