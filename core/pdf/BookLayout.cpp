/*
 * Turns a message thread into the blocks of a printed book: a cover, the messages under chapter
 * headings, and from edition 3 a colophon. The work is divided into numbered pieces that depend on
 * the shared RenderInput and not on one another. A piece of messages runs them in order through
 * messageBlocks, which uses a Carried record to decide when a heading, a time or a sender's name
 * is due. That record is rebuilt from the message just before the piece, so the blocks are the
 * same as in one pass over the whole thread.
 */
#include "core/pdf/BookLayout.h"

#include "core/export/AttachmentMedia.h"
#include "core/export/Dates.h"
#include "core/export/Formats.h"
#include "core/pdf/BookCover.h"
#include "core/pdf/BubbleBlock.h"
#include "core/pdf/ChapterHeading.h"
#include "core/pdf/Gap.h"
#include "core/pdf/NoteLine.h"
#include "core/pdf/PageBreak.h"
#include "core/pdf/PageText.h"
#include "core/pdf/PhotoBubble.h"
#include "core/pdf/PictureBlock.h"
#include "core/pdf/RecordLayout.h"
#include "core/text/ExportText.h"
#include "core/intl/Unicode.h"

namespace quirewell::BookLayout {
namespace {

using Key = ExportText::Key;
using Side = NoteLine::Side;

constexpr size_t replyQuoteLimit = 70;

const Font small = Font::system(8);
const Font smallSemibold = Font::system(8, FontWeight::semibold);

Color bubbleInk(bool fromMe) { return fromMe ? Ink::white : Ink::text; }

// Leading spaces are skipped, so "  Ann Lee" gives "Ann". Text that is empty or all spaces comes
// back unchanged, and a single word runs to the end because substr cuts an overlong count.
std::string firstWord(const std::string& text) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return text;
    return text.substr(start, text.find(' ', start) - start);
}

BlockRef note(std::string_view text, const Font& font, const Color& color, Side side, double top, bool keep,
              bool bar = false) {
    return NoteLine::make(PageText::make(text, font, color), side, top, keep, bar);
}

BlockRef timeNote(Date date, const Dates& dates) {
    AttributedText text = PageText::make(dates.heading(dates.dayShort.string(date)), smallSemibold, Ink::secondary);
    text.append(" " + dates.shortTime.string(date), PageText::style(small, Ink::tertiary));
    return NoteLine::make(std::move(text), Side::center, 8.0, true, false);
}

// Prefers the sender's name, then the formatted address; a message without a sender gets the word
// for unknown.
std::string senderLabel(const Message& message, const ExportText& words) {
    if (!message.sender) return std::string(words.text(Key::unknown));
    return message.sender->name ? *message.sender->name : Participant::format(message.sender->address);
}

// None when the file cannot be read or has no known duration; the caller then leaves the duration
// out.
std::optional<std::string> describedDuration(const Attachment& file, AttachmentMedia& media) {
    if (!file.readablePath()) return std::nullopt;
    const auto seconds = media.duration(*file.readablePath());
    if (!seconds) return std::nullopt;
    return Formats::duration(*seconds);
}

// One line standing for a file that is not shown as a picture. A recording whose name starts with
// "Audio Message" gets the translated term instead of its file name; other audio keeps its name,
// so "clip.mp3" without a known duration reads "🎙 clip.mp3".
std::string description(const Attachment& file, const RenderInput& input, const ExportText& words) {
    switch (file.kind) {
        case AttachmentKind::image: return std::string(imageSymbol) + " " + file.name;
        case AttachmentKind::video: return std::string(videoSymbol) + " " + file.name;
        case AttachmentKind::audio: {
            std::string text =
                "🎙 " +
                (file.name.starts_with("Audio Message") ? std::string(words.text(Key::kindAudioMessage)) : file.name);
            if (const auto duration = describedDuration(file, input.media)) text += " · " + *duration;
            return text;
        }
        case AttachmentKind::file: break;
    }
    return "📎 " + file.name;
}

}  // namespace

std::string countLine(const MessageThread& thread, const ExportOptions& options, const ExportText& words) {
    const auto messages = static_cast<int64_t>(thread.messages.size());
    const auto photos = static_cast<int64_t>(thread.available(AttachmentKind::image).size());
    const auto videos = static_cast<int64_t>(thread.available(AttachmentKind::video).size());
    // An unset edition counts as 1, which has its own wording and does not mention videos. Photos
    // and videos are left out when there are none, but the message count is printed even at zero.
    if (options.edition.value_or(1) < 2) {
        std::string line = words.count(messages, Key::bookMessagesOne, Key::bookMessagesOther);
        if (photos > 0) line += " · " + words.count(photos, Key::bookPhotosOne, Key::bookPhotosOther);
        return line;
    }
    std::string line = words.count(messages, Key::messagesOne, Key::messagesOther);
    if (photos > 0) line += " · " + words.count(photos, Key::photosOne, Key::photosOther);
    if (videos > 0) line += " · " + words.count(videos, Key::videosOne, Key::videosOther);
    return line;
}

// Tries a non-empty group name first, then the first names of the two people, then the
// conversation's own title. "Ann Lee" and a `meName` of "Bob Ray" give "Ann & Bob"; an other
// person without a name appears with the formatted address. A `meName` of spaces alone is trimmed
// to nothing and leads to the last case.
std::string defaultTitle(const MessageThread& thread, const ExportOptions& options, const ExportText& words) {
    const Conversation& conversation = thread.conversation;
    if (conversation.groupName && !conversation.groupName->empty()) return *conversation.groupName;
    const std::string me = Unicode::trimmingHorizontalSpace(options.meName);
    if (conversation.participants.size() == 1 && !me.empty()) {
        const Participant& other = conversation.participants.front();
        const std::string first = other.name ? firstWord(*other.name) : Participant::format(other.address);
        return first + " & " + firstWord(me);
    }
    return conversation.title(words);
}

std::optional<Attachment> coverPhoto(const std::vector<Attachment>& candidates, const ExportOptions& options,
                                     AttachmentMedia& media, const Control& control) {
    if (options.coverPhoto == ExportOptions::noCoverPhoto) return std::nullopt;
    // A chosen photo that is not among the candidates is no error: the choice falls through to the
    // automatic one below.
    if (options.coverPhoto)
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
            if (it->guid == *options.coverPhoto) return *it;
    if (candidates.empty()) return std::nullopt;
    // From edition 2 the last candidate that is not a screenshot wins. If all of them are
    // screenshots, the last one is taken after all, as in edition 1.
    if (options.edition.value_or(1) >= 2)
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
            control.throwIfStopped();
            if (!media.isScreenshot(*it)) return *it;
        }
    return candidates.back();
}

BlockRef attachment(const Attachment& file, bool fromMe, const std::vector<std::string>& reactions,
                    const RenderInput& input, double width) {
    const ExportText words = input.options.words();
    if (file.isPictureOnDisk()) {
        // If no picture can be made from the file, control falls through to the text bubble below,
        // so the attachment still leaves a trace on the page.
        std::optional<Picture> picture = input.picture(file, pictureMaxPixels, pictureQuality);
        if (picture) {
            // Fitted into 62% of the width and 300 points of height: at a width of 400 the picture
            // gets at most 248 by 300. It is measured here because the picture is moved away
            // below.
            const Size size = PictureBlock::fit(picture, 0.62 * width, 300);
            std::optional<AttributedText> label;
            if (file.kind == AttachmentKind::video) {
                std::string text = "▶︎";
                if (file.readablePath())
                    if (const auto seconds = input.media.duration(*file.readablePath()))
                        text += " " + Formats::duration(*seconds);
                label = PageText::make(text, smallSemibold, Ink::white);
            }
            return PhotoBubble::make(std::move(*picture), size, fromMe, reactions, std::move(label));
        }
    }
    AttributedText text = PageText::make(description(file, input, words), body, bubbleInk(fromMe));
    // A second line in the same bubble says that the file is missing, in an ink that suits the
    // bubble's color.
    if (!file.isAvailable)
        text.append("\n" + std::string(words.text(Key::notOnThisMacCapital)),
                    PageText::style(small, fromMe ? Color{1, 1, 1, 0.8} : Ink::secondary));
    return BubbleBlock::make(std::move(text), fromMe, reactions, false, 0.7);
}

std::vector<BlockRef> colophon(const RenderInput& input) {
    const ExportText words = input.options.words();
    TextAttributes style = PageText::style(Font::serif(8.5), Ink::tertiary);
    // Set before the text is built, so the whole line is a link and not just the site's name.
    style.link = ExportText::siteLink("book");
    AttributedText text(std::string(words.text(Key::madeWith)) + " · " + std::string(ExportText::site), style);
    return {Gap::make(28), NoteLine::make(std::move(text), Side::center, 0.0, false, false)};
}

namespace {

// What the layout of a message carries over from the messages before it.
struct Carried {
    // Empty until the first chapter has begun, which is how the first heading knows to leave no
    // gap above it.
    std::string previousHeading;
    // The date of the message before, whether or not a time was printed for it. Unset, it forces a
    // time note.
    std::optional<Date> anchor;
    // The senderKey of the message before. It is cleared after a time note or an event, so that in
    // a group a sender with a non-empty key is named again.
    std::string previousKey;
};

// Uses the address and not the name, so two people with the same name are still told apart.
std::string senderKey(const Message& message) {
    return message.isFromMe ? "me" : message.sender ? message.sender->address : "";
}

// Both sides of the chapter comparison come from here: a new chapter starts when this text differs
// from that of the message before.
std::string chapterHeading(const Message& message, const Dates& dates) {
    return dates.heading(dates.month.string(message.date));
}

// What the layout of message `index` starts from, found from the message before it alone.
Carried carriedInto(const std::vector<Message>& messages, size_t index, const Dates& dates) {
    if (index == 0) return {};
    const Message& previous = messages[index - 1];
    // Must equal what messageBlocks leaves in its Carried after the previous message, including
    // the cleared key after an event. If that function changes what it carries and this does not
    // follow, headings, times or names would differ wherever a new piece begins.
    return {chapterHeading(previous, dates), previous.date,
            previous.conversationEvent ? std::string() : senderKey(previous)};
}

// Appends a message's blocks in reading order: chapter heading, time, then either an event line or
// sender, quote, bubbles and notes. The carried values are brought up to date before the early
// returns, so the next message can rely on them.
void messageBlocks(const Message& message, Carried& carried, double contentWidth, const RenderInput& input,
                   const Dates& dates, const ExportText& words, std::vector<BlockRef>& out) {
    const MessageThread& thread = input.thread;
    const std::string heading = chapterHeading(message, dates);
    if (heading != carried.previousHeading) {
        out.push_back(Gap::make(carried.previousHeading.empty() ? 0 : 26));
        // The serif face has no semibold: bold stands in, always.
        auto text = std::make_shared<const TextBlock>(
            PageText::make(heading, Font::serif(22, FontWeight::bold), Ink::text), 0, true, false);
        // From edition 2 the heading text is wrapped in a block that also knows the chapter's
        // title; edition 1 places the bare text.
        if (input.edition() >= 2)
            out.push_back(ChapterHeading::make(heading, text));
        else
            out.push_back(text);
        out.push_back(Gap::make(10));
        carried.previousHeading = heading;
        // Makes the first message of a chapter show its time, even if it came a minute after the
        // last one of the chapter before.
        carried.anchor.reset();
    }
    // The pause is measured from the message just before, not from the last printed time, so a
    // steady exchange gets no further times however long it lasts. A pause of exactly
    // `pauseSeconds` does not count.
    if (!carried.anchor || message.date.seconds - carried.anchor->seconds > pauseSeconds) {
        out.push_back(timeNote(message.date, dates));
        out.push_back(Gap::make(4));
        carried.previousKey.clear();
    }
    carried.anchor = message.date;

    if (message.conversationEvent) {
        out.push_back(
            note(message.conversationEvent->text(words), small.withItalic(), Ink::secondary, Side::center, 2, false));
        // After an event the next message in a group starts a new run, even from the same sender;
        // carriedInto follows the same rule.
        carried.previousKey.clear();
        return;
    }
    const bool fromMe = message.isFromMe;
    const Side side = fromMe ? Side::right : Side::left;
    const std::string key = senderKey(message);
    // Names a sender where a run of messages begins, in groups only and not for one's own
    // messages, which stand on the right.
    if (thread.conversation.isGroup && !fromMe && key != carried.previousKey)
        out.push_back(note(senderLabel(message, words), small, Ink::secondary, Side::left, 2, true));
    carried.previousKey = key;

    // A reply whose original is not among the thread's known ones is printed without a quote.
    if (message.replyToGUID)
        if (const auto found = thread.replies.find(*message.replyToGUID); found != thread.replies.end()) {
            // Line breaks go before the cut, so the limit applies to the text as it will stand on
            // one line.
            const std::string quote =
                PageText::shortened(PageText::withoutLineBreaks(found->second.text(words)), replyQuoteLimit);
            out.push_back(note(found->second.sender(words, input.options.meName) + ": " + quote, small.withItalic(),
                               Ink::secondary, side, 2, true, true));
        }
    std::vector<std::string> reactions;
    for (const Reaction& reaction : message.reactions) reactions.push_back(reaction.emoji);

    // The placeholder is all an unsent message shows: returning here leaves out its reactions,
    // attachments and notes.
    if (message.isUnsent()) {
        out.push_back(BubbleBlock::make(PageText::make(words.text(Key::unsentMessage), body.withItalic(), Ink::secondary),
                                        fromMe, std::vector<std::string>{}, true, 0.7));
        return;
    }
    if (!message.text.empty())
        out.push_back(BubbleBlock::make(RecordLayout::linked(message.text, message.links, body, bubbleInk(fromMe)),
                                        fromMe, reactions, false, 0.7));
    if (message.appKind)
        out.push_back(
            BubbleBlock::make(PageText::make(words.appKind(*message.appKind), body.withItalic(), bubbleInk(fromMe)),
                              fromMe, std::vector<std::string>{}, false, 0.7));
    for (size_t i = 0; i < message.attachments.size(); ++i) {
        out.push_back(Gap::make(2));
        // Reactions are attached once. Text takes them if there is any, otherwise the first
        // attachment does: two photos without text put them on the first photo, and with text on
        // neither.
        const bool carries = i == 0 && message.text.empty();
        out.push_back(attachment(message.attachments[i], fromMe, carries ? reactions : std::vector<std::string>{},
                                 input, contentWidth));
    }
    // Gathered first so that both fit on one line, with a separator only between them.
    std::vector<std::string> notes;
    if (message.isEdited()) notes.emplace_back(words.text(Key::edited));
    if (message.effect) notes.push_back(words(Key::sentWith, words.effect(*message.effect)));
    if (!notes.empty()) {
        std::string joined;
        for (const std::string& n : notes) joined += (joined.empty() ? "" : " · ") + n;
        out.push_back(note(joined, small, Ink::tertiary, side, 0, false));
    }
    out.push_back(Gap::make(3));
}

std::vector<BlockRef> coverBlocks(const RenderInput& input, const Dates& dates, double contentHeight) {
    const ExportText words = input.options.words();
    const MessageThread& thread = input.thread;
    // A title set in the options wins even when it is empty; the default is worked out only when
    // none is set.
    const std::string title = input.options.title ? *input.options.title : defaultTitle(thread, input.options, words);
    std::optional<Picture> photo;
    // Both steps may come up empty, either no photo chosen or none that could be loaded, and the
    // cover is then set without one.
    if (const auto chosen = coverPhoto(thread.available(AttachmentKind::image), input.options, input.media))
        photo = input.picture(*chosen, pictureMaxPixels, pictureQuality);
    return {BookCover::make(title, dates.range(thread.firstDate(), thread.lastDate()),
                            countLine(thread, input.options, words), std::move(photo), contentHeight),
            PageBreak::make()};
}

// Piece 0 is the cover, then the messages' pieces, then from edition 3 the colophon.
class BookPieces final : public LayoutPieces {
public:
    BookPieces(const RenderInput& input, double contentWidth, double contentHeight)
        : input_(input),
          contentWidth_(contentWidth),
          contentHeight_(contentHeight),
          messagePieces_(messagePieces(input.thread.messages.size())) {}

    // With four message pieces, edition 3 has six pieces: 0 is the cover, 1 to 4 the messages and
    // 5 the colophon. Earlier editions stop at five.
    size_t count() const override { return 1 + messagePieces_ + (input_.edition() >= 3 ? 1 : 0); }

    // Keeps nothing between calls, so pieces can be asked for in any order. The index must be
    // below count(): whatever lies past the message pieces is answered with the colophon.
    std::vector<BlockRef> piece(size_t index) const override {
        if (index > messagePieces_) return colophon(input_);
        const Dates dates(input_.options);
        if (index == 0) return coverBlocks(input_, dates, contentHeight_);
        const std::vector<Message>& messages = input_.thread.messages;
        // Message pieces are numbered from 1 here because of the cover, hence the subtraction.
        const size_t first = firstMessage(index - 1);
        // The last piece may be short: from message 200, with 100 to a piece and 250 in all, it
        // ends at 250 and not 300.
        const size_t end = std::min(first + messagesPerPiece, messages.size());
        const ExportText words = input_.options.words();
        Carried carried = carriedInto(messages, first, dates);
        std::vector<BlockRef> out;
        for (size_t i = first; i < end; ++i) messageBlocks(messages[i], carried, contentWidth_, input_, dates, words, out);
        return out;
    }

private:
    // A reference, not a copy, so the input must outlive this object.
    const RenderInput& input_;
    double contentWidth_;
    double contentHeight_;
    size_t messagePieces_;
};

}  // namespace

// The result refers to `input`, so the caller has to keep that alive until the last piece is made.
std::unique_ptr<LayoutPieces> pieces(const RenderInput& input, double contentWidth, double contentHeight) {
    return std::make_unique<BookPieces>(input, contentWidth, contentHeight);
}

// The pieces object is a temporary that lasts to the end of this statement, long enough for the
// blocks to be collected from it.
std::vector<BlockRef> blocks(const RenderInput& input, double contentWidth, double contentHeight) {
    return pieces(input, contentWidth, contentHeight)->all();
}

}  // namespace quirewell::BookLayout
