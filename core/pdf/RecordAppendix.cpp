// The record layout's last pages: every attachment file of the thread, in
// order, with its size, sender and SHA-256.

#include "core/export/Dates.h"
#include "core/pdf/ColumnRow.h"
#include "core/pdf/Gap.h"
#include "core/pdf/PageBreak.h"
#include "core/pdf/PageText.h"
#include "core/pdf/RecordLayout.h"
#include "core/pdf/TextBlock.h"
#include "core/text/ExportText.h"

namespace quirewell::RecordLayout {
namespace {

using Key = ExportText::Key;

// Builds one row: the number and the message's full date in two narrow columns on the left, the
// file's facts and digest on the right. The digits are monospaced so that numbers and dates line
// up from row to row.
BlockRef entry(const Message& message, const Attachment& file, int64_t number, const RenderInput& input,
               const Dates& dates, const ExportText& words) {
    const Font digits = Font::system(8.5).withMonospacedDigits();
    std::vector<ColumnRow::Column> left{
        {PageText::make("#" + std::to_string(number), Font::system(8.5, FontWeight::semibold).withMonospacedDigits(),
                        Ink::text),
         24, false},
        {PageText::make(dates.full.string(message.date), digits, Ink::secondary), 128, false}};

    AttributedText lines = PageText::make(file.name + " · " + words.bytes(file.byteCount) + " · " +
                                              senderName(message.isFromMe, message.sender.optional(), input.options, words),
                                          Font::system(8.5), Ink::text, 1.0);
    // The digest is looked up by the attachment's guid. A missing entry and an empty digest are
    // treated alike: the second line then carries the notOnThisMac text in red instead of the
    // hash.
    const auto hash = input.fingerprint.attachmentHashes.find(file.guid);
    const bool hashed = hash != input.fingerprint.attachmentHashes.end() && !hash->second.empty();
    lines.append("\n" + (hashed ? hash->second : std::string(words.text(Key::notOnThisMac))),
                 PageText::style(Font::monospaced(7), hashed ? Ink::secondary : Ink::red, 1.0));
    return ColumnRow::make(std::move(left), std::vector<BlockRef>{TextBlock::make(std::move(lines))}, 10.0, 9.0, true,
                           false);
}

}  // namespace

// The leading page break puts the list on pages of its own, so this belongs before the first
// entries and nowhere else. The intro's wording depends on the edition.
std::vector<BlockRef> appendixTitle(const RenderInput& input) {
    const ExportText words = input.options.words();
    return {PageBreak::make(),
            TextBlock::make(
                PageText::make(words.text(Key::attachmentsTitle), Font::system(16, FontWeight::bold), Ink::text), 0,
                true),
            Gap::make(4),
            TextBlock::make(PageText::make(words.text(input.edition() >= 2 ? Key::appendixIntroV2 : Key::appendixIntro),
                                           Font::system(9), Ink::secondary),
                            0, true),
            Gap::make(10)};
}

// Appends to out and leaves what is there, such as the title, in place. The range is not checked
// here, so end must not exceed the number of messages. The number is raised before it is used:
// with numberBefore 7 the first file prints as #8. Attachments of conversation events are listed
// too, although the transcript does not number them.
void appendixEntries(const RenderInput& input, const Dates& dates, size_t first, size_t end, int64_t numberBefore,
                     std::vector<BlockRef>& out) {
    const ExportText words = input.options.words();
    int64_t number = numberBefore;
    for (size_t i = first; i < end; ++i) {
        const Message& message = input.thread.messages[i];
        for (const Attachment& file : message.attachments)
            out.push_back(entry(message, file, ++number, input, dates, words));
    }
}

}  // namespace quirewell::RecordLayout
