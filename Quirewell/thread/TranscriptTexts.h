#pragma once
// The texts a transcript row shows: sender lines, notes, badges, tooltips and
// attachment captions, in the interface language. Pure functions, so the
// rows, their tooltips and the tests read the same words.

#include <QSize>
#include <QString>

#include <optional>
#include <vector>

#include "core/library/MessageThread.h"
#include "core/store/Message.h"

namespace quirewell::TranscriptTexts {

QString senderLine(const Message& message);
QString eventSentence(const Message& message);
// "You unsent a message" or "<name> unsent a message".
QString unsentNote(const Message& message);
QString unsentTooltip();
// "Edited", "Sent with <effect>", joined with " · "; empty without either.
QString notesLine(const Message& message);
// The earlier versions, or the note that none were kept; empty otherwise.
QString notesTooltip(const Message& message);
QString appBubble(const Message& message);

// The first four reactions' emoji; every reaction with who reacted.
QString badgeText(const std::vector<Reaction>& reactions);
QString badgeTooltip(const std::vector<Reaction>& reactions);

QString replyHeading(const MessageThread::ReplyContext& reply);
QString replyQuote(const MessageThread::ReplyContext& reply);
QString replyTooltip(const MessageThread::ReplyContext& reply);

// The full date and the time to the second, then " · " and the service.
QString exactTime(const Message& message);
// The date and the time of a separator row.
QString timeLabelDate(Date date);
QString timeLabelTime(Date date);

// A picture tile's size for a thumbnail of that size; 240 × 180 without one.
QSize tileSize(std::optional<QSize> picture);
QString tileTooltip(const Attachment& attachment);
QString videoBadge(std::optional<double> seconds);
bool showsAsTile(const Attachment& attachment);
QString fileRowTitle(const Attachment& attachment);
QString fileRowDetail(const Attachment& attachment, std::optional<double> seconds);
// Only for an attachment kept in iCloud alone.
QString fileRowTooltip(const Attachment& attachment);

}  // namespace quirewell::TranscriptTexts
