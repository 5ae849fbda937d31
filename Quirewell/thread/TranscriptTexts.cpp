/*
 * Produces the strings that a transcript row shows, along with tile sizes and the choice between
 * tile and file row. The functions keep no state: each reads the message, reaction, reply or
 * attachment it is given. Interface sentences go through tr(), while shared wording comes from
 * ExportText and is converted from UTF-8. An empty result is meaningful to the row layout: it
 * drops an empty notes line, and it replaces an empty tooltip with the message's exact time.
 */
#include "Quirewell/thread/TranscriptTexts.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

#include "Quirewell/shared/PlainText.h"
#include "Quirewell/shared/ScreenFormats.h"
#include "core/export/Formats.h"
#include "core/text/ExportText.h"

namespace quirewell::TranscriptTexts {

namespace {

// The context name is part of the lookup key, so translations for these strings must be filed
// under the same name.
QString tr(const char* text) { return QCoreApplication::translate("Transcript", text); }

QString word(const ExportText& words, ExportText::Key key) { return PlainText::fromUtf8(std::string(words.text(key))); }

const QString dot = QStringLiteral(" · ");

}  // namespace

QString senderLine(const Message& message, const ExportText& words) {
    if (message.sender) return PlainText::fromUtf8(message.sender->displayName());
    return word(words, ExportText::Key::unknown);
}

QString eventSentence(const Message& message, const ExportText& words) {
    if (!message.conversationEvent) return {};
    return PlainText::fromUtf8(message.conversationEvent->text(words));
}

// Own messages are handled first, because their sentence has no name in it. Without a known
// sender, the general word for someone fills the place.
QString unsentNote(const Message& message, const ExportText& words) {
    if (message.isFromMe) return tr("You unsent a message");
    const QString name = message.sender ? PlainText::fromUtf8(message.sender->displayName()) : word(words, ExportText::Key::someone);
    return tr("%1 unsent a message").arg(name);
}

QString unsentTooltip() {
    return tr("Messages doesn't keep the text of an unsent message. Exports show that it was unsent, by whom and when.");
}

// The separator goes between parts only, so a message that was edited but sent without an effect
// gives just the one word. With neither, the result is empty and no notes element is made.
QString notesLine(const Message& message, const ExportText& words) {
    QStringList parts;
    if (message.isEdited()) parts << tr("Edited");
    if (message.effect)
        parts << tr("Sent with %1").arg(PlainText::fromUtf8(words.effect(*message.effect)));
    return parts.join(dot);
}

QString notesTooltip(const Message& message) {
    // Saved versions are tested before the edited flag, so the sentence about missing earlier text
    // appears only when the history is empty.
    if (!message.editHistory.empty()) {
        QStringList versions;
        for (const EditVersion& version : message.editHistory)
            versions << QStringLiteral("\u201C%1\u201D").arg(PlainText::fromUtf8(version.text));
        return tr("Before: %1. The Record PDF prints the earlier text too.").arg(versions.join(QStringLiteral(", ")));
    }
    if (message.isEdited()) return tr("Edited. Messages didn't keep the earlier text.");
    return {};
}

QString appBubble(const Message& message, const ExportText& words) {
    if (!message.appKind) return {};
    return PlainText::fromUtf8(words.appKind(*message.appKind));
}

// Shows at most the first four emoji, which keeps the badge small: six reactions give four here,
// while badgeTooltip() lists all six.
QString badgeText(const std::vector<Reaction>& reactions) {
    QString text;
    for (size_t i = 0; i < reactions.size() && i < 4; ++i) text += PlainText::fromUtf8(reactions[i].emoji);
    return text;
}

QString badgeTooltip(const std::vector<Reaction>& reactions, const ExportText& words) {
    QStringList entries;
    for (const Reaction& reaction : reactions) {
        QString who;
        if (reaction.isFromMe) who = word(words, ExportText::Key::you);
        else if (reaction.sender) who = PlainText::fromUtf8(reaction.sender->displayName());
        entries << PlainText::fromUtf8(reaction.emoji) + QLatin1Char(' ') + who;
    }
    return entries.join(QStringLiteral(", "));
}

QString replyHeading(const MessageThread::ReplyContext& reply, const ExportText& words) {
    return tr("Reply to %1").arg(PlainText::fromUtf8(reply.sender(words, {}, ExportText::Role::object)));
}

QString replyQuote(const MessageThread::ReplyContext& reply, const ExportText& words) {
    return PlainText::fromUtf8(reply.text(words));
}

QString replyTooltip(const MessageThread::ReplyContext& reply, const ExportText& words) {
    return tr("A reply to this earlier message from %1")
        .arg(PlainText::fromUtf8(reply.sender(words, {}, ExportText::Role::object)));
}

// The service is added after a dot only if it is known, so no separator is left hanging.
QString exactTime(const Message& message) {
    QString text = ScreenFormats::current().fullDateTime(message.date);
    if (!message.service.empty()) text += dot + PlainText::fromUtf8(message.service);
    return text;
}

QString timeLabelDate(Date date) { return ScreenFormats::current().weekdayDate(date); }
QString timeLabelTime(Date date) { return ScreenFormats::current().shortTime(date); }

QSize tileSize(std::optional<QSize> picture) {
    // Covers a missing picture and also one with a zero side, which would otherwise be divided by
    // below.
    if (!picture || picture->width() <= 0 || picture->height() <= 0) return {240, 180};
    // The smaller factor wins, so the result fits within 300 by 320 and keeps its proportions. A
    // picture of 1200 by 800 gives min(0.25, 0.4) and becomes 300 by 200. Small ones are enlarged:
    // 100 by 100 becomes 300 by 300.
    const double scale = std::min(300.0 / picture->width(), 320.0 / picture->height());
    return {int(std::round(picture->width() * scale)), int(std::round(picture->height() * scale))};
}

QString tileTooltip(const Attachment& attachment, const ExportText& words) {
    return tr("%1 · %2 — double-click to open")
        .arg(PlainText::fromUtf8(attachment.name),
             PlainText::fromUtf8(Formats::bytes(attachment.byteCount, words)));
}

QString videoBadge(std::optional<double> seconds) {
    // Until a duration is known the label is a plain word, so a video tile still gets its play
    // badge.
    if (!seconds) return tr("Video");
    return PlainText::fromUtf8(Formats::duration(*seconds));
}

bool showsAsTile(const Attachment& attachment) {
    return attachment.isPictureOnDisk();
}

QString fileRowTitle(const Attachment& attachment) {
    // Recordings whose name begins this way get a translated label instead of the file name; both
    // the kind and the prefix must match.
    if (attachment.kind == AttachmentKind::audio && attachment.name.starts_with("Audio Message")) return tr("Audio message");
    return PlainText::fromUtf8(attachment.name);
}

QString fileRowDetail(const Attachment& attachment, std::optional<double> seconds, const ExportText& words) {
    // Tested first, so a file that is not here shows neither size nor duration.
    if (!attachment.isAvailable) return tr("Not on this computer — in iCloud only");
    const QString size = PlainText::fromUtf8(Formats::bytes(attachment.byteCount, words));
    if (attachment.kind == AttachmentKind::audio && seconds) return PlainText::fromUtf8(Formats::duration(*seconds)) + dot + size;
    return size;
}

QString fileRowTooltip(const Attachment& attachment) {
    // An available file returns nothing here, which makes the row show the message's exact time
    // instead.
    if (attachment.isAvailable) return {};
    // There is no Messages app here to download it from, so only what exports do is said.
    return tr("Exports mark it as not on this computer.");
}

}  // namespace quirewell::TranscriptTexts
