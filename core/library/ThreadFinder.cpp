/*
 * Fills the text index and the id map in one pass, appending one entry per message, so an index
 * position is also a position in the given messages.
 */
#include "core/library/ThreadFinder.h"

#include "core/base/Numeric.h"

namespace quirewell {

namespace {
constexpr size_t bytesPerMessage = 48;
}

ThreadFinder::ThreadFinder(const std::vector<Message>& messages) {
    size_t bytes = 0;
    // An overflowing product leaves a byte hint of zero.
    if (__builtin_mul_overflow(messages.size(), bytesPerMessage, &bytes)) bytes = 0;
    index_.reserve(messages.size(), bytes);
    positions_.reserve(messages.size());
    for (size_t position = 0; position < messages.size(); ++position) {
        const Message& message = messages[position];
        index_.append(message.isEvent() || message.isUnsent() ? std::string_view() : std::string_view(message.text));
        positions_[message.id] = position;
    }
}

}  // namespace quirewell
