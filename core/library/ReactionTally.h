#pragma once
// The reactions of one message as its reaction rows arrive, oldest first. A
// sender's new reaction replaces their earlier one (stickers accumulate), and a
// removal takes away theirs. Reactions are kept by sender, so a message with
// reactions from many people costs one lookup per row.

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/store/Message.h"

namespace quirewell {

class ReactionTally {
public:
    void add(Reaction reaction);
    // Removes the sender's reactions of `kind`; an emoji removal takes all of theirs.
    void remove(bool isFromMe, const std::optional<Participant>& sender, ReactionKind kind);
    // The surviving reactions in the order they were added.
    std::vector<Reaction> take();

private:
    static std::string senderKey(bool isFromMe, const std::optional<Participant>& sender);
    template <typename Predicate>
    void removeFrom(std::vector<size_t>& positions, Predicate removes);

    std::vector<std::optional<Reaction>> added_;  // empty where a reaction was removed
    std::unordered_map<std::string, std::vector<size_t>> bySender_;
};

}  // namespace quirewell
