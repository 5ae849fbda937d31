#pragma once
// The texts a transcript row shows: sender lines, notes, badges, tooltips and
// attachment captions, in the interface language (the words the caller
// passes for what the core writes). Pure functions, so the rows, their
// tooltips and the tests read the same words.

#include <QSize>
#include <QString>

#include <optional>
#include <vector>

#include "core/library/MessageThread.h"
#include "core/store/Message.h"
#include "core/text/ExportText.h"

namespace quirewell::TranscriptTexts {

QString senderLine(const Message& message, const ExportText& words);
QString eventSentence(const Message& message, const ExportText& words);
// "You unsent a message" or "<name> unsent a message".
QString unsentNote(const Message& message, const ExportText& words);
QString unsentTooltip();
// "Edited", "Sent with <effect>", joined with " · "; empty without either.
QString notesLine(const Message& message, const ExportText& words);
// The earlier versions, or the note that none were kept; empty otherwise.
QString notesTooltip(const Message& message);
QString appBubble(const Message& message, const ExportText& words);

// The first four reactions' emoji; every reaction with who reacted.
QString badgeText(const std::vector<Reaction>& reactions);
QString badgeTooltip(const std::vector<Reaction>& reactions, const ExportText& words);

QString replyHeading(const MessageThread::ReplyContext& reply, const ExportText& words);
QString replyQuote(const MessageThread::ReplyContext& reply, const ExportText& words);
QString replyTooltip(const MessageThread::ReplyContext& reply, const ExportText& words);

// The full date and the time to the second, then " · " and the service.
QString exactTime(const Message& message);
// The date and the time of a separator row.
QString timeLabelDate(Date date);
QString timeLabelTime(Date date);

// A picture tile's size for a thumbnail of that size; 240 × 180 without one.
QSize tileSize(std::optional<QSize> picture);
QString tileTooltip(const Attachment& attachment, const ExportText& words);
QString videoBadge(std::optional<double> seconds);
bool showsAsTile(const Attachment& attachment);
QString fileRowTitle(const Attachment& attachment);
QString fileRowDetail(const Attachment& attachment, std::optional<double> seconds, const ExportText& words);
// Only for an attachment kept in iCloud alone.
QString fileRowTooltip(const Attachment& attachment);

}  // namespace quirewell::TranscriptTexts
