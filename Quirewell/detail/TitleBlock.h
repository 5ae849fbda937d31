#pragma once
// The subtitle of an open thread: the group's people, the message and
// attachment counts and the date span, joined by " · ".

#include <QString>

namespace quirewell {

class ExportText;
struct MessageThread;

namespace TitleBlock {

QString subtitle(const MessageThread& thread, const ExportText& words);

}  // namespace TitleBlock

}  // namespace quirewell
