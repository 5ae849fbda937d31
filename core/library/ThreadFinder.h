#pragma once
// The index behind find-in-thread: one entry per message of the open thread, in
// thread order. Group events and unsent messages take an empty entry, so they
// never match and the positions of the others stay aligned. A value.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/library/MessageThread.h"
#include "core/library/SearchQuery.h"
#include "core/library/TextIndex.h"
#include "core/store/Message.h"

namespace quirewell {

class ThreadFinder {
public:
    // `messages` in thread order, oldest first.
    explicit ThreadFinder(const std::vector<Message>& messages);
    explicit ThreadFinder(const MessageThread& thread) : ThreadFinder(thread.messages) {}

    // The ascending positions of the messages whose text holds every term.
    std::vector<size_t> matches(const SearchQuery& query) const { return index_.matches(query); }
    // Each message id's position (the last one for a repeated id).
    const std::unordered_map<int64_t, size_t>& positions() const { return positions_; }
    const TextIndex& index() const { return index_; }

private:
    TextIndex index_;
    std::unordered_map<int64_t, size_t> positions_;
};

}  // namespace quirewell
