// The record layout's first page: title, range, the facts panel and the
// fingerprint section, worded per edition.

#include "core/export/Dates.h"
#include "core/export/Formats.h"
#include "core/pdf/Gap.h"
#include "core/pdf/PageText.h"
#include "core/pdf/PanelBlock.h"
#include "core/pdf/RecordLayout.h"
#include "core/pdf/TextBlock.h"
#include "core/text/ExportText.h"

namespace quirewell::RecordLayout {
namespace {

using Key = ExportText::Key;

// Both panels on the cover, the facts and the fingerprint, use this label width and padding, so
// their value columns line up.
constexpr double labelWidth = 118;
constexpr double padding = 14;

// Shorthand for a text block with 0 as its second argument. On the cover, keep is true for the
// whoCanCheck heading alone.
BlockRef text(std::string_view s, const Font& font, const Color& color, bool keep = false) {
    return TextBlock::make(PageText::make(s, font, color), 0, keep);
}

PanelBlock::Row row(std::string_view label, std::string_view value) {
    return {PageText::make(label, Font::system(9, FontWeight::medium), Ink::secondary),
            PageText::make(value, Font::system(9.5), Ink::text)};
}

// Splits the digest into groups of four characters, in a monospaced font, so that it can be
// compared by eye with another copy.
AttributedText groupedHex(const std::string& hex) {
    return PageText::make(Formats::grouped(hex, 4), Font::monospaced(10.5, FontWeight::medium), Ink::text);
}

// One line per participant, as "name — address" or the address alone when there is no name. The
// owner's line comes last and is added without a condition, so the line break after the last
// participant is never left dangling, and a conversation without participants still shows the
// owner.
std::string participantsValue(const RenderInput& input, const ExportText& words) {
    std::string value;
    for (const Participant& participant : input.thread.conversation.participants) {
        const std::string address = Participant::format(participant.address);
        value += participant.name ? *participant.name + " — " + address : address;
        value += "\n";
    }
    return value + words(Key::ownerOfThisMac, words.me(input.options.meName));
}

// The message count is printed even when it is zero, while the attachment count is left out at
// zero, so a thread without files reads as a count of messages and nothing more.
std::string contentsValue(const RenderInput& input, const ExportText& words) {
    std::string value =
        words.count(static_cast<int64_t>(input.thread.messages.size()), Key::messagesOne, Key::messagesOther);
    if (const int64_t attachments = input.thread.attachmentCount(); attachments > 0)
        value += ", " + words.count(attachments, Key::attachmentsOne, Key::attachmentsOther);
    return value;
}

// Joins the services with commas. A conversation that names no service is printed as iMessage, so
// the row is never blank.
std::string servicesValue(const Conversation& conversation) {
    if (conversation.services.empty()) return "iMessage";
    std::string value;
    for (const std::string& service : conversation.services) value += (value.empty() ? "" : ", ") + service;
    return value;
}

// From edition 2 the line is made from the first and last message dates, since the zone's offset
// can change between them. Edition 1 prints the zone's identifier with the offset in force at the
// last message. A thread without messages has no dates, so the time of the export stands in for
// both ends.
std::string zoneValue(const RenderInput& input, const Dates& dates, const ExportText& words) {
    const std::optional<Date> first = input.thread.firstDate();
    const Date to = input.thread.lastDate().value_or(input.options.exportedAt);
    if (input.edition() >= 2) return dates.zoneLine(first.value_or(to), to, words);
    return dates.tz.identifier() + " (" + Dates::gmt(dates.tz.secondsFromGMT(to)) + ")";
}

// Edition 3 adds the site to the time and the app version; earlier editions keep their own
// wording.
std::string exportedValue(const RenderInput& input, const Dates& dates, const ExportText& words) {
    const std::string when = dates.full.string(input.options.exportedAt);
    if (input.edition() >= 3) return words(Key::exportedValueV3, when, input.options.appVersion, ExportText::site);
    return words(Key::exportedValue, when, input.options.appVersion);
}

// The rows appear in the order they are pushed. A group name that is absent or empty gets no row,
// and a thread without a first date gets neither date row. The last date is read without a check
// of its own, so a thread with a first date must have a last one as well.
BlockRef factsPanel(const RenderInput& input, const Dates& dates, const ExportText& words) {
    const MessageThread& thread = input.thread;
    std::vector<PanelBlock::Row> rows;
    rows.push_back(row(words.text(Key::participants), participantsValue(input, words)));
    if (const auto& name = thread.conversation.groupName; name && !name->empty())
        rows.push_back(row(words.text(Key::conversationName), *name));
    if (const auto first = thread.firstDate()) {
        rows.push_back(row(words.text(Key::firstMessage), dates.full.string(*first)));
        rows.push_back(row(words.text(Key::lastMessage), dates.full.string(*thread.lastDate())));
    }
    rows.push_back(row(words.text(Key::contents), contentsValue(input, words)));
    rows.push_back(
        row(words.text(input.edition() >= 2 ? Key::sentVia : Key::services), servicesValue(thread.conversation)));
    rows.push_back(row(words.text(Key::timesShownIn), zoneValue(input, dates, words)));
    rows.push_back(row(words.text(Key::exported), exportedValue(input, dates, words)));
    return PanelBlock::make(std::move(rows), labelWidth, padding);
}

// The fingerprint section of edition 1. Its texts and gaps must stay as they are, because a change
// would alter the pages that a verification of such an export renders again.
std::vector<BlockRef> fingerprintV1(const RenderInput& input, const ExportText& words) {
    return {text(words.text(Key::fingerprint), Font::system(11, FontWeight::semibold), Ink::text), Gap::make(6),
            PanelBlock::make({{PageText::make("SHA-256", Font::system(9, FontWeight::medium), Ink::secondary),
                               groupedHex(input.fingerprint.hex)}},
                             labelWidth, padding),
            Gap::make(8), text(words.text(Key::fingerprintExplain), Font::system(8.5), Ink::secondary)};
}

// Sets two texts as one paragraph, the lead semibold and the rest regular, so that they wrap
// together. The space between them belongs to the lead's style.
BlockRef leadParagraph(const ExportText& words, Key lead, Key rest) {
    AttributedText paragraph =
        PageText::make(std::string(words.text(lead)) + " ", Font::system(8.5, FontWeight::semibold), Ink::text, 1.0);
    paragraph.append(words.text(rest), PageText::style(Font::system(8.5), Ink::secondary, 1.0));
    return TextBlock::make(std::move(paragraph));
}

}  // namespace

// The section from edition 2 on, with the explanations of who can check what. The caller passes
// the font of the panel's label, so this function can be used outside the cover with another one;
// the cover passes the same 9-point medium font that its facts panel uses.
std::vector<BlockRef> fingerprintV2(const RenderInput& input, const Font& label) {
    const ExportText words = input.options.words();
    return {text(words.text(Key::fingerprintV2), Font::system(11, FontWeight::semibold), Ink::text),
            Gap::make(6),
            PanelBlock::make({{PageText::make(words.text(Key::fingerprintOf), label, Ink::secondary),
                               groupedHex(input.fingerprint.hex)}},
                             labelWidth, padding),
            Gap::make(6),
            text(words.text(Key::notTheFileHash), Font::system(9, FontWeight::semibold), Ink::text),
            Gap::make(8),
            text(words.text(Key::fingerprintExplainV2), Font::system(8.5), Ink::secondary),
            Gap::make(10),
            text(words.text(Key::whoCanCheck), Font::system(9.5, FontWeight::semibold), Ink::text, true),
            Gap::make(4),
            leadParagraph(words, Key::checkFileLead, Key::checkFile),
            Gap::make(5),
            leadParagraph(words, Key::checkMessagesLead, Key::checkMessages),
            Gap::make(5)};
}

// Puts the heading, the date range and the facts panel above the fingerprint section, then closes
// with the note on attachment hashes. No page break is added at the end: RecordPieces::piece
// appends it.
std::vector<BlockRef> cover(const RenderInput& input, const Dates& dates) {
    const ExportText words = input.options.words();
    const MessageThread& thread = input.thread;
    std::vector<BlockRef> out{
        text(thread.conversation.heading(words), Font::system(22, FontWeight::bold), Ink::text),
        Gap::make(4),
        text(dates.range(thread.firstDate(), thread.lastDate()), Font::system(12), Ink::secondary),
        Gap::make(22),
        factsPanel(input, dates, words),
        Gap::make(18)};
    // Edition 1 has its own section; editions 2 and later share the other one.
    const std::vector<BlockRef> section =
        input.edition() >= 2 ? fingerprintV2(input, Font::system(9, FontWeight::medium)) : fingerprintV1(input, words);
    out.insert(out.end(), section.begin(), section.end());
    out.push_back(Gap::make(14));
    out.push_back(text(words.text(Key::attachmentHashesNote), Font::system(8.5), Ink::secondary));
    return out;
}

}  // namespace quirewell::RecordLayout
