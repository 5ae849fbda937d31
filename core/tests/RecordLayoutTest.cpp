/*
 * Checks what a message thread turns into on the page by laying it out and reading the resulting
 * blocks back as plain strings. Small builders make options, messages, attachments and threads;
 * layOut computes the fingerprint, runs RecordLayout::blocks and finds where the cover ends.
 * Laid::transcript then flattens the blocks from there to the end, so its strings cover the
 * appendix as well as the messages. The tests search or count those strings.
 */
#include "core/pdf/RecordLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/export/AttachmentMedia.h"
#include "core/export/Dates.h"
#include "core/export/Fingerprint.h"
#include "core/pdf/ColumnRow.h"
#include "core/pdf/DayHeading.h"
#include "core/pdf/Gap.h"
#include "core/pdf/PageBreak.h"
#include "core/pdf/PanelBlock.h"
#include "core/pdf/PictureBlock.h"
#include "core/pdf/TextBlock.h"
#include "core/text/ExportText.h"

namespace quirewell {
namespace {

const Participant ana{"+15555550100", "Ana Ruiz"};
constexpr double day = 86400;
// This instant falls on a Monday at 10:13:20 in New York, so messages a few minutes later share
// its calendar day and an offset of one day lands on the next.
const Date monday = Date::fromUnixSeconds(1.79e9);

ExportOptions options(int64_t edition = 3) {
    ExportOptions o;
    o.localeID = "en_US";
    o.timeZoneID = "America/New_York";
    o.edition = edition;
    o.appVersion = "1.0";
    o.exportedAt = monday;
    return o;
}

Message message(int64_t id, double offset, std::string text, bool fromMe = false) {
    Message m;
    m.id = id;
    m.guid = "m" + std::to_string(id);
    m.date = Date::fromUnixSeconds(1.79e9 + offset);
    m.isFromMe = fromMe;
    if (!fromMe) m.sender = ana;
    m.service = "iMessage";
    m.text = std::move(text);
    return m;
}

Attachment file(const std::string& guid) {
    return Attachment::make(guid, std::nullopt, guid + ".jpg", "image/jpeg", std::nullopt, 2048, false, false);
}

MessageThread thread(std::vector<Message> messages) {
    MessageThread t;
    t.conversation.participants = {ana};
    t.conversation.chatGUIDs = {"iMessage;-;+15555550100"};
    t.messages = std::move(messages);
    return t;
}

// The texts of a block and its parts, in drawing order.
void collect(const BlockRef& block, std::vector<std::string>& out) {
    if (const auto* text = dynamic_cast<const TextBlock*>(block.get())) out.push_back(text->text().string());
    // The "day " and "col " prefixes mark where a string came from, so that a test can count
    // headings or number columns apart from body text.
    if (const auto* heading = dynamic_cast<const DayHeading*>(block.get()))
        out.push_back("day " + heading->text().string());
    if (const auto* picture = dynamic_cast<const PictureBlock*>(block.get()))
        if (picture->caption()) out.push_back(picture->caption()->string());
    if (const auto* row = dynamic_cast<const ColumnRow*>(block.get())) {
        for (const auto& column : row->left()) out.push_back("col " + column.text.string());
        for (const auto& part : row->parts()) collect(part, out);
    }
}

struct Laid {
    std::vector<BlockRef> blocks;
    size_t transcriptStart = 0;  // after the cover's page break
    std::vector<std::string> transcript() const {
        std::vector<std::string> out;
        for (size_t i = transcriptStart; i < blocks.size(); ++i) collect(blocks[i], out);
        return out;
    }
};

Laid layOut(const MessageThread& t, const ExportOptions& o = options()) {
    AttachmentMedia media;
    const Fingerprint::Result fingerprint = Fingerprint::compute(t, media);
    const RenderInput input{t, o, fingerprint, media, static_cast<int64_t>(t.messages.size())};
    Laid laid{RecordLayout::blocks(input, 504)};
    // The first page break ends the cover, hence the break. Without one, transcriptStart stays 0
    // and the transcript would include the cover.
    for (size_t i = 0; i < laid.blocks.size(); ++i)
        if (dynamic_cast<const PageBreak*>(laid.blocks[i].get())) {
            laid.transcriptStart = i + 1;
            break;
        }
    return laid;
}

// This matches substrings, so a needle of "#1" is also found in "#12"; callers that need an exact
// number add the comma after it or compare whole strings.
bool contains(const std::vector<std::string>& texts, const std::string& needle) {
    for (const auto& t : texts)
        if (t.find(needle) != std::string::npos) return true;
    return false;
}

TEST(RecordLayout, EmptyThreadIsCoverAndPageBreak) {
    const Laid laid = layOut(thread({}));
    // The page break must be the last block: transcriptStart is one past it and so equals the
    // block count.
    EXPECT_EQ(laid.transcriptStart, laid.blocks.size());
    std::vector<std::string> cover;
    for (const auto& block : laid.blocks) collect(block, cover);
    EXPECT_TRUE(contains(cover, "Messages with Ana Ruiz"));
}

// A thread laid out in pieces reads as one: a day heading once per day, and
// attachments numbered on across piece ends in the transcript and the appendix.
TEST(RecordLayout, PieceEndsLeaveNoTrace) {
    const size_t count = 3 * LayoutPieces::messagesPerPiece + 7;
    std::vector<Message> messages;
    int64_t files = 0;
    for (size_t i = 0; i < count; ++i) {
        // At 400 seconds apart, 216 messages span 24 hours, so a new day heading is due about once
        // in 216 messages.
        messages.push_back(message(static_cast<int64_t>(i) + 1, 400.0 * static_cast<double>(i), "m" + std::to_string(i)));
        // The last message of each full piece carries a file, which puts a number right at the
        // piece end; the multiples of 131, starting with 0, spread more files between. A message
        // that meets both conditions still gets one file and counts once.
        if (i % LayoutPieces::messagesPerPiece == LayoutPieces::messagesPerPiece - 1 || i % 131 == 0) {
            messages.back().attachments = {file("f" + std::to_string(i))};
            ++files;
        }
    }
    const Dates dates(options());
    int64_t days = 0;
    // The expected count comes from the day strings in the options' own time zone: the first
    // message opens a day, and each change of string opens another.
    for (size_t i = 0; i < count; ++i)
        if (i == 0 || dates.day.string(messages[i].date) != dates.day.string(messages[i - 1].date)) ++days;
    const std::vector<std::string> texts = layOut(thread(messages)).transcript();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.starts_with("day "); }),
              days);
    for (int64_t n = 1; n <= files; ++n) {
        const std::string number = "#" + std::to_string(n);
        EXPECT_TRUE(contains(texts, "Attachment " + number + ", f")) << number;
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "col " + number), 1) << number;
    }
    EXPECT_FALSE(contains(texts, "Attachment #" + std::to_string(files + 1) + ","));
}

TEST(RecordLayout, RowsPerMessageKind) {
    Message plain = message(1, 0, "Hello https://example.com there https://example.com");
    plain.links = {"https://example.com"};
    Message sms = message(2, 60, "Via SMS");
    sms.service = "SMS";
    Message unsent = message(3, 120, "gone", true);
    unsent.unsentAt = Date::fromUnixSeconds(1.79e9 + 130);
    unsent.attachments = {file("a1")};
    Message edited = message(4, 180, "new");
    edited.editedAt = Date::fromUnixSeconds(1.79e9 + 200);
    edited.editHistory = {{"old\ntext", Date::fromUnixSeconds(1.79e9 + 180)}};
    // Messages 5 and 6 both have empty text, yet the placeholder for an empty message is expected
    // once below: a reaction is enough to do without it.
    Message reacted = message(5, 240, "");
    reacted.reactions = {
        Reaction{ReactionKind::love, "❤️", true, std::nullopt, Date::fromUnixSeconds(1.79e9 + 250)}};
    Message nothing = message(6, day, "");
    Message read = message(7, day + 60, "Seen?", true);
    read.dateRead = Date::fromUnixSeconds(1.79e9 + 2 * day);

    const auto texts = layOut(thread({plain, sms, unsent, edited, reacted, nothing, read})).transcript();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const auto& t) { return t.starts_with("day "); }), 2);
    EXPECT_TRUE(contains(texts, "\nSMS"));
    EXPECT_FALSE(contains(texts, "\niMessage"));
    EXPECT_TRUE(contains(texts, "unsent by you at"));
    EXPECT_FALSE(contains(texts, "gone"));
    EXPECT_TRUE(contains(texts, "a1.jpg"));  // an unsent message still shows its attachments
    EXPECT_TRUE(contains(texts, "“old text”"));
    EXPECT_TRUE(contains(texts, "Reactions: ❤️ You"));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), options().words()(ExportText::Key::empty)), 1);
    EXPECT_TRUE(contains(texts, "Read by Ana Ruiz"));
    const auto edition1 = layOut(thread({read}), options(1)).transcript();
    EXPECT_FALSE(contains(edition1, "Read by"));

    // A link is linked at its first occurrence only.
    const auto laid = layOut(thread({plain}));
    // The transcript opens with the day heading, so the message's row is one block later, and its
    // first part is the body text. A cast to a reference throws std::bad_cast if a block of
    // another type stands there.
    const auto& row = dynamic_cast<const ColumnRow&>(*laid.blocks[laid.transcriptStart + 1]);
    const auto& body = dynamic_cast<const TextBlock&>(*row.parts().front()).text();
    int links = 0;
    for (const auto& run : body.runs()) links += run.attributes.link.has_value();
    EXPECT_EQ(links, 1);
}

TEST(RecordLayout, ReplyQuotesAreCutAfterNinetyCharacters) {
    for (const size_t length : {90u, 91u}) {
        // The line break counts as a character. At length 90 the text is 89 letters and a break,
        // which fits and shows the break as a blank; at 91 it is 90 letters and a break, which is
        // cut to 89 letters plus an ellipsis, 90 characters again.
        Message original = message(1, 0, std::string(length - 1, 'a') + "\n");
        Message reply = message(2, 60, "yes");
        reply.replyToGUID = "m1";
        MessageThread t = thread({original, reply});
        // The original was built as Ana's message, but this entry marks it as the user's, and the
        // expected "you" follows the entry.
        t.replies["m1"] = {true, std::nullopt, original.text, false, original.date};
        const auto texts = layOut(t).transcript();
        const std::string quote = length == 90 ? std::string(89, 'a') + " " : std::string(89, 'a') + "…";
        EXPECT_TRUE(contains(texts, "In reply to you, ")) << "a reply to the user's message names you";
        EXPECT_TRUE(contains(layOut(t, options(2)).transcript(), "In reply to You, ")) << "as earlier editions did";
        ExportOptions named = options();
        named.meName = "Odile";
        EXPECT_TRUE(contains(layOut(t, named).transcript(), "In reply to Odile, ")) << "the name from the settings";
        EXPECT_TRUE(contains(texts, ": “" + quote + "”")) << length;
    }
}

TEST(RecordLayout, AttachmentNumbersSkipEventMessagesButTheAppendixCountsThem) {
    Message event = message(1, 0, "");
    event.conversationEvent = ConversationEvent{ConversationEvent::PhotoChanged{}, false, "Ana", std::nullopt};
    event.attachments = {file("e1")};
    Message withFile = message(2, 60, "look");
    withFile.attachments = {file("f1")};
    const auto texts = layOut(thread({event, withFile})).transcript();
    // The transcript names f1 as #1 (not on this Mac), the appendix lists e1 as #1 and f1 as #2.
    const std::string notHere = options().words()(ExportText::Key::notOnThisMacAttachment, "1", "f1.jpg",
                                                      options().words().bytes(2048));
    // The expected text comes from the options' own word table, with number 1 for f1 although the
    // event's file precedes it.
    EXPECT_TRUE(contains(texts, notHere));
    EXPECT_TRUE(contains(texts, "col #1") && contains(texts, "col #2"));
    EXPECT_TRUE(contains(texts, "e1.jpg"));
}

}  // namespace
}  // namespace quirewell
