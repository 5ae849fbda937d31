/*
 * Replays one message's reaction rows into a list of slots in arrival order, with a map from each
 * sender to the positions of their slots. A removal empties its slot instead of erasing it, so the
 * positions held for other senders stay valid until take() clears both.
 */
#include "core/library/ReactionTally.h"

#include <algorithm>

namespace quirewell {

std::string ReactionTally::senderKey(bool isFromMe, const std::optional<Participant>& sender) {
    // The colon keeps an absent sender, "m", distinct from one with an empty address, "m:".
    if (isFromMe) return sender ? "m:" + sender->address : "m";
    return sender ? "s:" + sender->address : "s";
}

template <typename Predicate>
void ReactionTally::removeFrom(std::vector<size_t>& positions, Predicate removes) {
    std::erase_if(positions, [&](size_t position) {
        std::optional<Reaction>& slot = added_[position];
        if (slot && removes(*slot)) slot.reset();
        return !slot;
    });
}

void ReactionTally::add(Reaction reaction) {
    auto& positions = bySender_[senderKey(reaction.isFromMe, reaction.sender)];
    // A sticker skips this step, and the predicate spares earlier ones.
    if (reaction.kind != ReactionKind::sticker)
        removeFrom(positions, [](const Reaction& r) { return r.kind != ReactionKind::sticker; });
    positions.push_back(added_.size());
    added_.push_back(std::move(reaction));
}

void ReactionTally::remove(bool isFromMe, const std::optional<Participant>& sender, ReactionKind kind) {
    const auto found = bySender_.find(senderKey(isFromMe, sender));
    if (found == bySender_.end()) return;
    removeFrom(found->second, [&](const Reaction& r) { return kind == ReactionKind::emoji || r.kind == kind; });
}

std::vector<Reaction> ReactionTally::take() {
    std::vector<Reaction> out;
    for (auto& slot : added_)
        if (slot) out.push_back(std::move(*slot));
    added_.clear();
    bySender_.clear();
    return out;
}

}  // namespace quirewell
