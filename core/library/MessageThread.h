#pragma once
// MessageThread: one conversation, the range it was loaded for, its messages
// oldest first, and the reply contexts keyed by the replied-to message's GUID.
// The unit every view and exporter reads.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/store/Conversation.h"
#include "core/store/Message.h"
#include "core/text/ExportText.h"

namespace quirewell {

class ExportText;

struct MessageThread {
    // A short summary of a replied-to message, for the quote above a reply.
    struct ReplyContext {
        bool isFromMe = false;
        std::optional<std::string> senderName;
        std::string original;
        bool hasAttachments = false;
        Date date;

        // The sender label and the quoted text in the given words.
        // The user's own messages are named by meName, or "You" in the role's form.
        std::string sender(const ExportText& words, const std::string& meName = {},
                           ExportText::Role role = ExportText::Role::subject) const;
        std::string text(const ExportText& words) const;

        bool operator==(const ReplyContext& other) const;
    };

    Conversation conversation;
    DateRange range;
    std::vector<Message> messages;
    std::map<std::string, ReplyContext> replies;

    std::optional<Date> firstDate() const;
    std::optional<Date> lastDate() const;
    int64_t attachmentCount() const;
    // The attachments that are pictures on disk.
    int64_t pictureCount() const;

    // The available attachments of one kind with their messages, oldest
    // message first and in each message in its order: the one order of the
    // thread's pictures, which the book and its cover read and the cover
    // choice shows newest first.
    void forEachAvailable(AttachmentKind kind,
                          const std::function<void(const Message&, const Attachment&)>& visit) const;
    std::vector<Attachment> available(AttachmentKind kind) const;

    // A copy holding only the last `count` messages (negative counts as 0).
    MessageThread suffix(int64_t count) const;
};

}  // namespace quirewell
