/*
 * Builds the transcript's rows and hands out the whole document in pieces that do not depend on
 * one another. The constructor of RecordPieces walks the messages once and notes how many
 * attachments come before each piece. piece() starts from those numbers and from the message just
 * before its range, so numbering and day headings run on across the pieces in whatever order they
 * are asked for. In a transcript piece, messageBlocks adds a day heading when the day changes and
 * then a row, which messageParts fills from the helpers for replies, attachments and facts.
 */
#include "core/pdf/RecordLayout.h"

#include "core/export/AttachmentMedia.h"
#include "core/export/Dates.h"
#include "core/export/Formats.h"
#include "core/pdf/ColumnRow.h"
#include "core/pdf/DayHeading.h"
#include "core/pdf/Gap.h"
#include "core/pdf/PageBreak.h"
#include "core/pdf/PageText.h"
#include "core/pdf/PictureBlock.h"
#include "core/pdf/TextBlock.h"
#include "core/text/ExportText.h"

namespace quirewell::RecordLayout {
namespace {

using Key = ExportText::Key;

// The two left columns and the gutters take 62 + 100 + 2 * 10 = 182 of the content width; the
// message's parts get the rest. piece() does the same sum, so it must follow if a column is added.
constexpr double timeColumn = 62;
constexpr double nameColumn = 100;
constexpr double gutter = 10;
constexpr double rowBottom = 7;
constexpr size_t replyQuoteLimit = 90;
constexpr size_t earlierVersionLimit = 120;
constexpr double pictureMaxWidth = 260;
constexpr double pictureMaxHeight = 230;

BlockRef text(std::string_view s, const Font& font, const Color& color, double lineSpacing = 1.5) {
    return TextBlock::make(PageText::make(s, font, color, lineSpacing));
}

std::string timeText(const Dates& dates, Date date) { return dates.time.string(date); }

// Gives the line that quotes the message replied to, or nothing when the message is no reply or
// the thread holds no context for its guid. Line breaks are taken out before the quote is
// shortened, so that the limit applies to the text as printed.
std::optional<BlockRef> replyLine(const Message& message, const MessageThread& thread, const std::string& meName,
                                  const Dates& dates, const ExportText& words) {
    if (!message.replyToGUID || thread.replies.empty()) return std::nullopt;
    const auto found = thread.replies.find(*message.replyToGUID);
    if (found == thread.replies.end()) return std::nullopt;
    const MessageThread::ReplyContext& reply = found->second;
    const std::string quote = PageText::shortened(PageText::withoutLineBreaks(reply.text(words)), replyQuoteLimit);
    return text(words(Key::inReplyTo, reply.sender(words, meName, ExportText::Role::object), dates.full.string(reply.date),
                      quote),
                smallItalic,
                Ink::secondary);
}

// Needs editedAt to be set, which factsLines checks before the call. With two earlier versions the
// line goes on as “first” (time), “second” (time); a version without a date is printed without the
// brackets.
std::string editedLine(const Message& message, const Dates& dates, const ExportText& words) {
    std::string line = words(Key::editedAt, timeText(dates, *message.editedAt));
    if (message.editHistory.empty()) return line;
    line += words(Key::earlier);
    for (size_t i = 0; i < message.editHistory.size(); ++i) {
        const EditVersion& version = message.editHistory[i];
        if (i > 0) line += ", ";
        line += "“" + PageText::shortened(PageText::withoutLineBreaks(version.text), earlierVersionLimit) + "”";
        if (version.date) line += " (" + timeText(dates, *version.date) + ")";
    }
    return line;
}

// A reaction made on the message's own day shows the time alone, a later one the full date. For a
// message of Monday, a reaction on Monday evening prints its time, and one on Tuesday prints date
// and time.
std::string reactionsLine(const Message& message, const RenderInput& input, const Dates& dates,
                          const ExportText& words) {
    std::string line(words.text(Key::reactions));
    const std::string messageDay = dates.date.string(message.date);
    for (size_t i = 0; i < message.reactions.size(); ++i) {
        const Reaction& reaction = message.reactions[i];
        if (i > 0) line += " · ";
        const std::string when = dates.date.string(reaction.date) == messageDay ? timeText(dates, reaction.date)
                                                                                : dates.full.string(reaction.date);
        line +=
            reaction.emoji + " " + senderName(reaction.isFromMe, reaction.sender, input.options, words) + " " + when;
    }
    return line;
}

// Returns nothing for received messages, for messages without a read date, and for a read date
// that is not after the sending date. The reader is named from edition 2 on, and then only when
// the conversation is no group and has exactly one participant, as otherwise it would be unclear
// who read it.
std::optional<std::string> readLine(const Message& message, const RenderInput& input, const Dates& dates,
                                    const ExportText& words) {
    if (!message.isFromMe || !message.dateRead || !(*message.dateRead > message.date)) return std::nullopt;
    const Date read = *message.dateRead;
    const std::string when = sameDay(read, message.date, dates) ? timeText(dates, read) : dates.full.string(read);
    const Conversation& conversation = input.thread.conversation;
    if (input.edition() >= 2 && !conversation.isGroup && conversation.participants.size() == 1)
        return words(Key::readBy, conversation.participants.front().displayName(), when);
    return words(Key::readAt, when);
}

// The order is fixed: edit, effect, reactions, read time. Since editedLine reads editedAt without
// a check, the test before it must stay.
std::vector<std::string> factsLines(const Message& message, const RenderInput& input, const Dates& dates,
                                    const ExportText& words) {
    std::vector<std::string> lines;
    if (message.editedAt) lines.push_back(editedLine(message, dates, words));
    if (message.effect) lines.push_back(words(Key::sentWith, words.effect(*message.effect)));
    if (!message.reactions.empty()) lines.push_back(reactionsLine(message, input, dates, words));
    if (auto read = readLine(message, input, dates, words)) lines.push_back(std::move(*read));
    return lines;
}

// Names the service in small type under the time when it is something other than iMessage. An
// empty service counts as iMessage and prints nothing.
AttributedText timeColumnText(const Message& message, const Dates& dates) {
    AttributedText out =
        PageText::make(timeText(dates, message.date), Font::system(8.5).withMonospacedDigits(), Ink::secondary);
    if (!message.service.empty() && message.service != "iMessage")
        out.append("\n" + message.service, PageText::style(Font::system(7, FontWeight::medium), Ink::tertiary));
    return out;
}

// Collects what stands in the right-hand column, from top to bottom. The counter is shared with
// the caller and raised before use, so on entry it holds the last number printed and on return the
// last one used here.
std::vector<BlockRef> messageParts(const Message& message, const std::string& name, int64_t& attachmentCounter,
                                   double columnWidth, const RenderInput& input, const Dates& dates,
                                   const ExportText& words) {
    std::vector<BlockRef> parts;
    if (auto reply = replyLine(message, input.thread, input.options.meName, dates, words)) {
        parts.push_back(*reply);
        parts.push_back(Gap::make(2));
    }
    if (message.subject) parts.push_back(text(*message.subject, Font::system(9.5, FontWeight::semibold), Ink::text));
    // An unsent message prints the notice in place of its text, even if some text is still stored.
    // The owner is named in the object role here, so the name passed in is used for other senders
    // only.
    if (message.isUnsent())
        parts.push_back(
            text(words(Key::unsentBy, message.isFromMe ? words.me(input.options.meName, ExportText::Role::object) : name,
                       timeText(dates, *message.unsentAt)),
                 body.withItalic(), Ink::secondary));
    else if (!message.text.empty())
        parts.push_back(TextBlock::make(linked(message.text, message.links, body, Ink::text)));
    if (message.appKind)
        parts.push_back(text("[" + words.appKind(*message.appKind) + "]", body.withItalic(), Ink::secondary));
    for (const Attachment& file : message.attachments) {
        ++attachmentCounter;
        parts.push_back(Gap::make(3));
        parts.push_back(attachment(file, attachmentCounter, input, columnWidth));
    }
    const std::vector<std::string> facts = factsLines(message, input, dates, words);
    if (!facts.empty()) {
        std::string joined;
        // All facts go into one block, one per line; the break is put before a line and not after
        // it, so the block does not end in an empty line.
        for (const std::string& line : facts) joined += (joined.empty() ? "" : "\n") + line;
        parts.push_back(Gap::make(2));
        parts.push_back(text(joined, small, Ink::secondary, 1.0));
    }
    // Reached when the message has no reply line, subject, text, app kind, attachment or fact; the
    // row then says so instead of staying blank.
    if (parts.empty()) parts.push_back(text(words.text(Key::empty), body.withItalic(), Ink::tertiary));
    return parts;
}

}  // namespace

std::string senderName(bool isFromMe, const std::optional<Participant>& sender, const ExportOptions& options,
                       const ExportText& words) {
    if (isFromMe) return words.me(options.meName);
    if (sender) return sender->displayName();
    return std::string(words.text(Key::unknown));
}

// Compares the formatted dates and not the instants, so the zone and calendar held in dates decide
// where a day ends.
bool sameDay(Date a, Date b, const Dates& dates) { return dates.date.string(a) == dates.date.string(b); }

// Finds where each link first occurs, sorts these places by position, then copies the text through
// once, alternating plain and linked stretches. An empty link, or one that does not occur in the
// text, is passed over.
AttributedText linked(const std::string& text, const std::vector<std::string>& links, const Font& font,
                      const Color& color) {
    const TextAttributes plain = PageText::style(font, color);
    TextAttributes link = plain;
    link.color = color == Ink::white ? Ink::white : Ink::blue;
    link.underline = true;
    // First occurrences only; a link inside one already linked stays plain.
    std::vector<std::pair<size_t, const std::string*>> found;
    for (const std::string& address : links) {
        if (address.empty()) continue;
        const size_t at = text.find(address);
        if (at == std::string::npos) continue;
        bool overlaps = false;
        // Two ranges overlap when each starts before the other ends. If one link covers 4 to 11
        // and another would cover 4 to 9, then 4 < 11 and 4 < 9 hold, so the second is dropped.
        // The link that comes first in the list wins, not the longer one.
        for (const auto& [start, other] : found)
            if (at < start + other->size() && start < at + address.size()) overlaps = true;
        if (!overlaps) found.emplace_back(at, &address);
    }
    // The links are in list order until here, but the loop below moves only forward; an unsorted
    // start before position would make the length passed to substr wrap around.
    std::sort(found.begin(), found.end());
    AttributedText out;
    size_t position = 0;
    for (const auto& [start, address] : found) {
        out.append(std::string_view(text).substr(position, start - position), plain);
        link.link = *address;
        out.append(std::string_view(text).substr(start, address->size()), link);
        position = start + address->size();
    }
    out.append(std::string_view(text).substr(position), plain);
    return out;
}

// A file that is not available gets a single line and returns early, without digest or picture.
// Otherwise the caption is built first, as it is printed whether or not a picture can be had.
BlockRef attachment(const Attachment& file, int64_t number, const RenderInput& input, double width) {
    const ExportText words = input.options.words();
    const std::string numberText = std::to_string(number);
    if (!file.isAvailable)
        return text(words(Key::notOnThisMacAttachment, numberText, file.name, words.bytes(file.byteCount)),
                    small.withItalic(), Ink::secondary);

    std::string caption = "#" + numberText + " · " + file.name + " · " + words.bytes(file.byteCount);
    // The duration is asked for when the file is a video or audio with a readable path, and is
    // left out when none is found. An audio file whose name begins with "Audio Message" is worded
    // as a voice message rather than as plain audio.
    if ((file.kind == AttachmentKind::video || file.kind == AttachmentKind::audio) && file.readablePath())
        if (const auto seconds = input.media.duration(*file.readablePath())) {
            const Key word = file.kind == AttachmentKind::video       ? Key::videoLower
                             : file.name.starts_with("Audio Message") ? Key::audioMessageLower
                                                                      : Key::audioLower;
            caption += " · " + std::string(words.text(word)) + " " + Formats::duration(*seconds);
        }
    AttributedText captionText = PageText::make(caption, small, Ink::secondary, 1.0);
    // A missing or empty digest leaves the line out here, whereas the appendix prints a text in
    // its place.
    const auto hash = input.fingerprint.attachmentHashes.find(file.guid);
    if (hash != input.fingerprint.attachmentHashes.end() && !hash->second.empty())
        captionText.append("\nSHA-256 " + hash->second, PageText::style(Font::monospaced(6.5), Ink::tertiary, 1.0));

    std::optional<Picture> picture = input.picture(file, pictureMaxPixels, pictureQuality);
    if (!picture) return TextBlock::make(std::move(captionText));
    // The size must be worked out before the picture is moved into the block. The width limit is
    // the smaller of 260 and the column: a column of 318 gives 260, one of 238 gives 238.
    const Size size = PictureBlock::fit(picture, std::min(pictureMaxWidth, width), pictureMaxHeight);
    return PictureBlock::make(std::move(picture), size, std::move(captionText), 4.0);
}

namespace {

// The first day heading of a month also names the month, for the outline.
std::string monthOf(const Message& message, const Dates& dates) {
    return dates.heading(dates.month.string(message.date));
}

// Adds the heading, if due, and the message's row to out. lastHeading and lastMonth carry over
// from one message to the next, so messages have to be passed in thread order.
void messageBlocks(const Message& message, std::string& lastHeading, std::string& lastMonth,
                   int64_t& attachmentCounter, double columnWidth, const RenderInput& input, const Dates& dates,
                   const ExportText& words, std::vector<BlockRef>& out) {
    const std::string heading = dates.heading(dates.day.string(message.date));
    if (heading != lastHeading) {
        // The month is handed over only when it differs from the last one. Over 31 January, 1
        // February and 2 February, the heading of 1 February carries its month and that of 2
        // February an empty string.
        std::string month = monthOf(message, dates);
        if (month == lastMonth)
            month.clear();
        else
            lastMonth = month;
        out.push_back(DayHeading::make(PageText::make(heading, Font::system(10, FontWeight::semibold), Ink::text),
                                       std::move(month)));
        lastHeading = heading;
    }
    AttributedText time = timeColumnText(message, dates);
    // An event has no sender, so its name column stays empty. Returning here leaves its
    // attachments out of the transcript and the counter as it was; the constructor of RecordPieces
    // counts by the same rule.
    if (message.conversationEvent) {
        std::vector<BlockRef> parts{
            text(message.conversationEvent->text(words), Font::system(9).withItalic(), Ink::secondary)};
        out.push_back(ColumnRow::make(
            std::vector<ColumnRow::Column>{{std::move(time), timeColumn, false}, {AttributedText(), nameColumn}},
            std::move(parts), gutter, rowBottom, false, false, input.edition() >= 3));
        return;
    }
    const Font nameFont = Font::system(9, FontWeight::semibold);
    const std::string name = senderName(message.isFromMe, message.sender.optional(), input.options, words);
    std::vector<BlockRef> parts = messageParts(message, name, attachmentCounter, columnWidth, input, dates, words);
    out.push_back(ColumnRow::make(std::vector<ColumnRow::Column>{{std::move(time), timeColumn, false},
                                                                 {PageText::make(name, nameFont, Ink::text), nameColumn}},
                                  std::move(parts), gutter, rowBottom, false, input.edition() >= 2,
                                  input.edition() >= 3));
}

// Piece 0 is the cover; then the messages' pieces; then, when the thread has
// attachments, the appendix's pieces over the same messages, the first with
// the appendix's title.
class RecordPieces final : public LayoutPieces {
public:
    // Keeps a reference to the input and adds up the attachments in two running totals, one for
    // the transcript and one for the appendix.
    RecordPieces(const RenderInput& input, double contentWidth) : input_(input), contentWidth_(contentWidth) {
        const std::vector<Message>& messages = input.thread.messages;
        messagePieces_ = messagePieces(messages.size());
        int64_t transcript = 0, listed = 0;
        for (size_t i = 0; i < messages.size(); ++i) {
            // The totals are stored before this message's files are added, so they cover what lies
            // ahead of the piece. With 3 files in the first piece, the second one's entry is 3 and
            // its first file prints as #4.
            if (i % messagesPerPiece == 0) {
                transcriptNumbers_.push_back(transcript);
                appendixNumbers_.push_back(listed);
            }
            const auto files = static_cast<int64_t>(messages[i].attachments.size());
            // Must match messageBlocks, which does not number the files of events; otherwise
            // numbers would jump or repeat where a new piece begins.
            if (!messages[i].conversationEvent) transcript += files;
            listed += files;
        }
        // Taken from the appendix's total, so a thread whose only files belong to events still
        // gets an appendix.
        hasAppendix_ = listed > 0;
    }

    size_t count() const override { return 1 + messagePieces_ * (hasAppendix_ ? 2 : 1); }

    std::vector<BlockRef> piece(size_t index) const override {
        const Dates dates(input_.options);
        if (index == 0) {
            std::vector<BlockRef> out = cover(input_, dates);
            out.push_back(PageBreak::make());
            return out;
        }
        // With 3 message pieces and an appendix, count() is 7: pieces 1 to 3 are transcript and 4
        // to 6 appendix. Index 5 gives (5 - 1) % 3 = 1, the second range of messages, and 5 > 3
        // selects the appendix.
        const size_t messagePiece = (index - 1) % messagePieces_;
        const size_t first = firstMessage(messagePiece);
        const size_t end = std::min(first + messagesPerPiece, input_.thread.messages.size());
        std::vector<BlockRef> out;
        if (index > messagePieces_) {
            if (messagePiece == 0) out = appendixTitle(input_);
            appendixEntries(input_, dates, first, end, appendixNumbers_[messagePiece], out);
            return out;
        }
        const ExportText words = input_.options.words();
        const std::vector<Message>& messages = input_.thread.messages;
        // Takes the state from the message before the range, as if the earlier pieces had just
        // been laid out; without it, a piece that begins in the middle of a day would repeat that
        // day's heading. The first piece starts with empty strings, so its first message gets a
        // heading and a month.
        std::string lastHeading = first == 0 ? "" : dates.heading(dates.day.string(messages[first - 1].date));
        std::string lastMonth = first == 0 ? "" : monthOf(messages[first - 1], dates);
        int64_t attachmentCounter = transcriptNumbers_[messagePiece];
        const double columnWidth = contentWidth_ - (timeColumn + nameColumn + 2 * gutter);
        for (size_t i = first; i < end; ++i)
            messageBlocks(messages[i], lastHeading, lastMonth, attachmentCounter, columnWidth, input_, dates, words,
                          out);
        return out;
    }

private:
    const RenderInput& input_;
    double contentWidth_;
    size_t messagePieces_ = 0;
    bool hasAppendix_ = false;
    std::vector<int64_t> transcriptNumbers_;  // per piece: attachments the transcript numbered before it
    std::vector<int64_t> appendixNumbers_;    // per piece: attachments the appendix listed before it
};

}  // namespace

std::unique_ptr<LayoutPieces> pieces(const RenderInput& input, double contentWidth) {
    return std::make_unique<RecordPieces>(input, contentWidth);
}

std::vector<BlockRef> blocks(const RenderInput& input, double contentWidth) {
    return pieces(input, contentWidth)->all();
}

}  // namespace quirewell::RecordLayout
