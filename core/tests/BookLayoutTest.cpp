/*
 * Checks which blocks BookLayout makes from a thread and in which cases, without drawing them. The
 * helpers build messages and threads with fixed dates, locale and time zone, and describe turns
 * the resulting blocks into lines such as "note …" or "bubble …". Tests then count lines by
 * prefix, so they need not spell out whole date texts. The edition in the options changes what is
 * expected: chapters, the colophon and the choice of cover photo all depend on it.
 */
#include "core/pdf/BookLayout.h"

#include <gtest/gtest.h>

#include "core/export/AttachmentMedia.h"
#include "core/pdf/BookCover.h"
#include "core/pdf/BubbleBlock.h"
#include "core/pdf/ChapterHeading.h"
#include "core/pdf/NoteLine.h"
#include "core/pdf/PDFRenderer.h"
#include "core/pdf/TextBlock.h"
#include "core/tests/support/MediaFiles.h"
#include "core/tests/support/TestSupport.h"
#include "core/text/ExportText.h"

namespace quirewell {
namespace {

// The name has three words so that the title test can show that just the first is used.
const Participant ana{"+15555550100", "Ana Maria Ruiz"};
const Participant bea{"+15555550101", "Bea"};

// Locale and time zone are fixed because dates and wording would otherwise follow the machine
// running the tests.
ExportOptions options(int64_t edition = 3) {
    ExportOptions o;
    o.localeID = "en_US";
    o.timeZoneID = "America/New_York";
    o.edition = edition;
    o.appVersion = "1.0";
    return o;
}

// The offset is in seconds. A message without a sender is the user's own, so passing nullopt sets
// isFromMe. The GUID is "m" plus the id, which replies use to name their target.
Message message(int64_t id, double offset, std::string text, std::optional<Participant> sender = ana) {
    Message m;
    m.id = id;
    m.guid = "m" + std::to_string(id);
    m.date = Date{8.1e8 + offset};  // mid-month, so small offsets stay in one chapter
    m.isFromMe = !sender;
    m.sender = sender;
    m.text = std::move(text);
    return m;
}

// Both participants belong to a group; a one-to-one thread has ana alone.
MessageThread thread(std::vector<Message> messages, bool group = false) {
    MessageThread t;
    t.conversation.participants = group ? std::vector<Participant>{ana, bea} : std::vector<Participant>{ana};
    t.conversation.isGroup = group;
    t.messages = std::move(messages);
    return t;
}

// One line per block: its kind and its text.
std::vector<std::string> describe(const MessageThread& t, const ExportOptions& o = options()) {
    AttachmentMedia media;
    const Fingerprint::Result fingerprint;
    const RenderInput input{t, o, fingerprint, media, static_cast<int64_t>(t.messages.size())};
    std::vector<std::string> out;
    // The numbers are the width and height of the content area. A block of a kind not tested for
    // below adds no line, so the output is not a full count of blocks.
    for (const BlockRef& block : BookLayout::blocks(input, 504, 679.6)) {
        if (const auto* note = dynamic_cast<const NoteLine*>(block.get()))
            out.push_back("note " + note->text().string());
        if (const auto* bubble = dynamic_cast<const BubbleBlock*>(block.get())) {
            std::string reactions;
            for (const auto& r : bubble->reactions()) reactions += r;
            out.push_back("bubble " + bubble->text().string() + (reactions.empty() ? "" : " [" + reactions + "]"));
        }
        if (dynamic_cast<const ChapterHeading*>(block.get())) out.push_back("chapter");
        if (const auto* cover = dynamic_cast<const BookCover*>(block.get())) out.push_back("cover " + cover->detail());
    }
    return out;
}

// A short prefix such as "note " takes in time notes, sender names and the colophon together, so
// tests that count it must allow for each of them.
size_t countPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l.starts_with(prefix); });
}

// Laid out in pieces, a thread reads as one: a chapter, a time note and a
// sender's name only where the messages call for them, not at piece ends.
TEST(BookLayout, PieceEndsLeaveNoTrace) {
    // Three full pieces and a short one give three piece ends to check.
    const size_t count = 3 * LayoutPieces::messagesPerPiece + 5;
    const size_t pauseAt = 2 * LayoutPieces::messagesPerPiece;  // the first message of a piece
    std::vector<Message> messages;
    // Messages are 30 seconds apart, except for 7230 seconds before the one at pauseAt. That pause
    // falls on a piece end, where the layout must still know the previous message's time; at the
    // other piece ends nothing extra may appear.
    for (size_t i = 0; i < count; ++i)
        messages.push_back(message(static_cast<int64_t>(i) + 1, 30.0 * static_cast<double>(i) + (i >= pauseAt ? 7200 : 0),
                                   "m" + std::to_string(i)));
    const auto lines = describe(thread(messages, true));
    EXPECT_EQ(countPrefix(lines, "chapter"), 1u);
    // The sender is the same throughout, so the second name is there because of the time note
    // after the pause.
    EXPECT_EQ(countPrefix(lines, "note " + *ana.name), 2u);
    EXPECT_EQ(countPrefix(lines, "note "), 5u);  // two time notes, two names and the colophon
    EXPECT_EQ(countPrefix(lines, "bubble "), count);
}

// Exactly 3600 seconds is not yet a pause, 3601 is. Edition 2 has no colophon and a one-to-one
// thread shows no names, so the notes counted here are time notes alone: one at the start and one
// after a pause.
TEST(BookLayout, TimeNotesAfterMoreThanAnHour) {
    for (const auto& [pause, notes] : std::vector<std::pair<double, size_t>>{{3600, 1}, {3601, 2}}) {
        const auto lines = describe(thread({message(1, 0, "a"), message(2, pause, "b")}), options(2));
        EXPECT_EQ(countPrefix(lines, "note "), notes) << pause;
        EXPECT_EQ(countPrefix(lines, "chapter"), 1u);
    }
}

// Messages a and b share one name. The gaps of 10 seconds are too short for a time note, so a
// repeated name can come from a change of sender alone.
TEST(BookLayout, SenderNamesInGroupsOnlyWhenTheSenderChanges) {
    const auto lines = describe(thread({message(1, 0, "a"), message(2, 10, "b"), message(3, 20, "c", std::nullopt),
                                        message(4, 30, "d"), message(5, 40, "e", bea)},
                                       true));
    EXPECT_EQ(countPrefix(lines, "note Ana Maria Ruiz"), 2u);  // again after the user's own message
    EXPECT_EQ(countPrefix(lines, "note Bea"), 1u);
    const auto oneToOne = describe(thread({message(1, 0, "a"), message(2, 10, "b", std::nullopt)}));
    EXPECT_EQ(countPrefix(oneToOne, "note Ana"), 0u);
}

// A quote of 70 characters stays whole, while 71 become 69 and an ellipsis, which is 70 again. The
// reply has both text and an attachment, which become separate bubbles, and the reaction is
// expected on the text.
TEST(BookLayout, RepliesAreCutAfterSeventyAndReactionsShowOnce) {
    for (const size_t length : {70u, 71u}) {
        Message reply = message(2, 10, "yes");
        reply.replyToGUID = "m1";
        reply.reactions = {Reaction{ReactionKind::love, "❤️", true, std::nullopt, {}}};
        reply.attachments = {
            Attachment::make("a1", std::nullopt, "x.jpg", "image/jpeg", std::nullopt, 10, false, false)};
        MessageThread t = thread({message(1, 0, std::string(length, 'q')), reply});
        // Quotes are looked up by the GUID of the message replied to, so the key must equal
        // replyToGUID.
        t.replies["m1"] = {false, "Ana", std::string(length, 'q'), false, t.messages[0].date};
        const auto lines = describe(t);
        const std::string quote = length == 70 ? std::string(70, 'q') : std::string(69, 'q') + "…";
        EXPECT_EQ(countPrefix(lines, "note Ana: " + quote), 1u) << length;
        EXPECT_EQ(countPrefix(lines, "bubble yes [❤️]"), 1u);
        EXPECT_EQ(countPrefix(lines, "bubble 📷 x.jpg\nNot"), 1u);  // not on this Mac, and without the reaction
    }
}

// Edition 1 is compared with wording taken from ExportText, so that check covers how the line is
// put together; edition 2 is compared with the literal text. The photo is counted from the
// attachment's details, as its path is not expected to name a real file.
TEST(BookLayout, CountLineAndColophonPerEdition) {
    Message photo = message(1, 0, "");
    photo.attachments = {
        Attachment::make("a1", "/nonexistent.jpg", "x.jpg", "image/jpeg", std::nullopt, 10, false, true)};
    const MessageThread t = thread({photo});
    EXPECT_EQ(
        describe(t, options(1)).front(),
        "cover " +
            options(1).words().count(1, ExportText::Key::bookMessagesOne, ExportText::Key::bookMessagesOther) +
            " · " + options(1).words().count(1, ExportText::Key::bookPhotosOne, ExportText::Key::bookPhotosOther));
    EXPECT_EQ(describe(t, options(2)).front(), "cover 1 message · 1 photo");
    EXPECT_EQ(countPrefix(describe(t, options(2)), "chapter"), 1u);
    EXPECT_EQ(countPrefix(describe(t, options(1)), "chapter"), 0u);  // a plain kept text
    EXPECT_EQ(countPrefix(describe(t, options(3)), "note Made with"), 1u);
    EXPECT_EQ(countPrefix(describe(t, options(2)), "note Made with"), 0u);
}

TEST(BookLayout, CoverPhotoPerEditionAndDefaultTitle) {
    test::TempDir dir;
    const auto screenshot = dir / "shot.png", camera = dir / "camera.jpg";
    test::run("vips black " + test::shellQuote(screenshot.string()) + " 20 10");  // a PNG without a camera
    test::run("vips black " + test::shellQuote(camera.string()) + " 20 10");
    const Attachment older =
        Attachment::make("g1", camera.string(), "camera.jpg", "image/jpeg", std::nullopt, 10, false, true);
    const Attachment newer =
        Attachment::make("g2", screenshot.string(), "shot.png", "image/png", std::nullopt, 10, false, true);
    AttachmentMedia media;
    // The edition 2 checks mean something only if the PNG is really taken for a screenshot, so
    // this is settled first.
    ASSERT_TRUE(media.isScreenshot(newer));
    ExportOptions o = options(1);
    // Edition 1 takes the later photo even though it is a screenshot. Edition 2 passes over
    // screenshots, but uses one when there is nothing else.
    EXPECT_EQ(BookLayout::coverPhoto({older, newer}, o, media)->guid, "g2");
    o.edition = 2;
    EXPECT_EQ(BookLayout::coverPhoto({older, newer}, o, media)->guid, "g1");
    EXPECT_EQ(BookLayout::coverPhoto({newer}, o, media)->guid, "g2");
    // An explicit choice wins even for a screenshot. A GUID that matches no photo falls back to
    // the automatic choice, while noCoverPhoto turns the cover photo off.
    o.coverPhoto = "g2";
    EXPECT_EQ(BookLayout::coverPhoto({older, newer}, o, media)->guid, "g2");
    o.coverPhoto = "missing";
    EXPECT_EQ(BookLayout::coverPhoto({older, newer}, o, media)->guid, "g1");
    o.coverPhoto = std::string(ExportOptions::noCoverPhoto);
    EXPECT_FALSE(BookLayout::coverPhoto({older, newer}, o, media));
    EXPECT_FALSE(BookLayout::coverPhoto({}, options(), media));

    Message a = message(1, 0, "");
    a.attachments = {older, newer};
    EXPECT_EQ(thread({a}).available(AttachmentKind::image).front().guid, "g1") << "in the message's order";

    const ExportText words = options().words();
    ExportOptions named = options();
    // The title uses first names: the spaces around the name are ignored and "Sam Lee" becomes
    // "Sam". A group's own name wins over the participants' names, and without meName the
    // conversation's usual title is used.
    named.meName = "  Sam Lee ";
    EXPECT_EQ(BookLayout::defaultTitle(thread({}), named, words), "Ana & Sam");
    MessageThread group = thread({}, true);
    group.conversation.groupName = "Hikers";
    EXPECT_EQ(BookLayout::defaultTitle(group, named, words), "Hikers");
    EXPECT_EQ(BookLayout::defaultTitle(thread({}), options(), words), thread({}).conversation.title(words));
}

}  // namespace
}  // namespace quirewell
