/*
 * Builds the one-line subtitle by collecting translated parts in a fixed order and joining them.
 * The people come first and for groups only; the message count is there even at zero, while
 * attachments and dates appear only when there are some.
 */
#include "Quirewell/detail/TitleBlock.h"

#include <QCoreApplication>

#include "Quirewell/shared/Counted.h"
#include "Quirewell/shared/PlainText.h"
#include "Quirewell/shared/ScreenFormats.h"
#include "core/library/MessageThread.h"
#include "core/text/ExportText.h"

namespace quirewell::TitleBlock {

namespace {

// "With" and up to four names, then how many more.
QString people(const Conversation& conversation, const ExportText& words) {
    // Four participants give four names; six give four names and "2 more", which words.list()
    // joins as if it were a fifth name. A participant without a name shows as the formatted
    // address.
    std::vector<std::string> names;
    const auto& participants = conversation.participants;
    for (size_t i = 0; i < participants.size() && i < 4; ++i)
        names.push_back(participants[i].name ? *participants[i].name : Participant::format(participants[i].address));
    if (participants.size() >= 5)
        names.push_back(PlainText::toUtf8(QCoreApplication::translate("TitleBlock", "%1 more").arg(ScreenFormats::current().integer(
            int64_t(participants.size() - 4)))));
    return QCoreApplication::translate("TitleBlock", "With %1").arg(PlainText::fromUtf8(words.list(names)));
}

}  // namespace

QString subtitle(const MessageThread& thread, const ExportText& words) {
    const ScreenFormats& formats = ScreenFormats::current();
    QStringList parts;
    if (thread.conversation.isGroup) parts << people(thread.conversation, words);
    const auto messages = int64_t(thread.messages.size());
    parts << Counted::text(messages, QCoreApplication::translate("TitleBlock", "%1 message"),
                           QCoreApplication::translate("TitleBlock", "%1 messages"));
    if (const int64_t attachments = thread.attachmentCount(); attachments > 0)
        parts << Counted::text(attachments, QCoreApplication::translate("TitleBlock", "%1 attachment"),
                               QCoreApplication::translate("TitleBlock", "%1 attachments"));
    const auto first = thread.firstDate(), last = thread.lastDate();
    // The span needs both ends; without them the subtitle stops at the counts.
    if (first && last) parts << formats.mediumSpan(*first, *last);
    return parts.join(QStringLiteral(" · "));
}

}  // namespace quirewell::TitleBlock
