/*
 * Turns a thread's messages into transcript rows in one pass, remembering the previous message's
 * date and sender to decide where a time row or a sender's name is due.
 */
#include "Quirewell/model/ThreadItem.h"

#include <optional>

namespace quirewell {

std::string ThreadItem::id() const {
    const char prefix = kind == Kind::time ? 't' : kind == Kind::event ? 'e' : 'm';
    return prefix + std::to_string(message->id);
}

std::vector<ThreadItem> ThreadItem::list(const MessageThread& thread) {
    std::vector<ThreadItem> rows;
    rows.reserve(thread.messages.size() + thread.messages.size() / 8);
    std::optional<Date> previousDate;
    std::string previousSender;
    const bool group = thread.conversation.isGroup;
    for (const Message& m : thread.messages) {
        // The gap runs from the message just before, not from the last time row: 3600 seconds adds
        // none, 3601 does. Clearing the sender makes a group name show again below the time.
        if (!previousDate || m.date.seconds - previousDate->seconds > 3600) {
            rows.push_back({Kind::time, &m, false});
            previousSender.clear();
        }
        previousDate = m.date;
        if (m.isEvent()) {
            rows.push_back({Kind::event, &m, false});
            previousSender.clear();
            continue;
        }
        std::string sender = m.isFromMe ? "me" : m.sender ? m.sender->address : std::string();
        const bool show = group && !m.isFromMe && sender != previousSender;
        rows.push_back({Kind::message, &m, show});
        previousSender = std::move(sender);
    }
    return rows;
}

}  // namespace quirewell
