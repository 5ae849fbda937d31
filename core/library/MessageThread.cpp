/*
 * Answers questions about a loaded conversation from its message list alone: how a reply's quote
 * reads, when the thread begins and ends, how many files it holds, and what a shortened copy
 * contains. The dates and the copy take the messages as already oldest first; nothing here sorts
 * them.
 */
#include "core/library/MessageThread.h"

#include <algorithm>

#include "core/text/ExportText.h"

namespace quirewell {

std::string MessageThread::ReplyContext::sender(const ExportText& words, const std::string& meName,
                                               ExportText::Role role) const {
    // The user's own flag wins over a sender name. A name that is present but empty is returned as
    // it is, and only an absent one becomes the generic word.
    if (isFromMe) return words.repliedToMe(meName, role);
    if (senderName) return *senderName;
    return words(ExportText::Key::someone);
}

std::string MessageThread::ReplyContext::text(const ExportText& words) const {
    if (!original.empty()) return original;
    return words(hasAttachments ? ExportText::Key::replyAttachment : ExportText::Key::replyMessage);
}



bool MessageThread::ReplyContext::operator==(const ReplyContext& other) const {
    return isFromMe == other.isFromMe && canonicallyEqual(senderName, other.senderName) &&
           canonicallyEqual(original, other.original) && hasAttachments == other.hasAttachments &&
           date == other.date;
}

std::optional<Date> MessageThread::firstDate() const {
    if (messages.empty()) return std::nullopt;
    return messages.front().date;
}

std::optional<Date> MessageThread::lastDate() const {
    if (messages.empty()) return std::nullopt;
    return messages.back().date;
}

int64_t MessageThread::attachmentCount() const {
    int64_t count = 0;
    for (const Message& message : messages) count += static_cast<int64_t>(message.attachments.size());
    return count;
}

int64_t MessageThread::pictureCount() const {
    int64_t count = 0;
    for (const Message& message : messages)
        for (const Attachment& file : message.attachments)
            if (file.isPictureOnDisk()) ++count;
    return count;
}

// The references given to visit point into this thread's own messages, so they hold only while the
// thread lives and its messages stay unchanged; available() hands out copies instead.
void MessageThread::forEachAvailable(AttachmentKind kind,
                                     const std::function<void(const Message&, const Attachment&)>& visit) const {
    for (const Message& message : messages)
        for (const Attachment& file : message.attachments)
            if (file.kind == kind && file.isAvailable) visit(message, file);
}

std::vector<Attachment> MessageThread::available(AttachmentKind kind) const {
    std::vector<Attachment> found;
    forEachAvailable(kind, [&](const Message&, const Attachment& file) { found.push_back(file); });
    return found;
}

MessageThread MessageThread::suffix(int64_t count) const {
    // The range and every reply context come along whole, even where the reply itself is cut off.
    MessageThread copy{conversation, range, {}, replies};
    const auto total = static_cast<int64_t>(messages.size());
    // Of 10 messages, a count of 3 keeps the last 3, 25 keeps all 10 and -2 keeps none, so the
    // iterator below stays inside the vector.
    const int64_t keep = std::clamp<int64_t>(count, 0, total);
    copy.messages.assign(messages.end() - keep, messages.end());
    return copy;
}

}  // namespace quirewell
