#pragma once
// The subtitle of an open thread: the group's people, the message and
// attachment counts and the date span, joined by " · ".

#include <QString>

namespace quirewell {

struct MessageThread;

namespace TitleBlock {

QString subtitle(const MessageThread& thread);

}  // namespace TitleBlock

}  // namespace quirewell
