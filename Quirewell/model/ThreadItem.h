#pragma once
// ThreadItem: one row of the transcript. A time row before a message that
// follows the previous one by more than an hour, a group event, or a message
// that may show its sender's name.
//
// Rows point into the MessageThread they were listed from and are valid while
// it lives; the model publishes a thread and its rows together.

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/Date.h"
#include "core/library/MessageThread.h"

namespace quirewell {

struct ThreadItem {
    enum class Kind { time, event, message };

    Kind kind = Kind::message;
    const Message* message = nullptr;  // the message the row shows or precedes
    bool showSender = false;           // message rows only

    // "t42", "e42" or "m42" for the message with id 42.
    std::string id() const;
    Date date() const { return message->date; }

    // The rows of a thread, in message order.
    static std::vector<ThreadItem> list(const MessageThread& thread);

    // The id of the row that shows a message, for scrolling to it.
    static std::string messageRowID(int64_t messageID) { return "m" + std::to_string(messageID); }

    bool operator==(const ThreadItem&) const = default;
};

}  // namespace quirewell
