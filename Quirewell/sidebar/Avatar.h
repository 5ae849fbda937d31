#pragma once
// The round badge of a conversation: a grey gradient with a group symbol,
// the person's initials, or a person symbol. No contact pictures are used.

#include <QRect>
#include <QString>

class QPainter;

namespace quirewell {

struct Conversation;

namespace Avatar {

enum class Kind { group, initials, person };
Kind kind(const Conversation& conversation);
QString initials(const Conversation& conversation);

void paint(QPainter& painter, const QRectF& frame, const Conversation& conversation);

}  // namespace Avatar

}  // namespace quirewell
