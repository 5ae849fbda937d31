/*
 * Reduces facts of a thread to short hashes, one for each kind, so that a later state can be
 * compared without keeping the facts themselves. `of` computes the hashes under the names that
 * `name` gives, and `changed` sets two such maps side by side.
 */
#include "core/pdf/PrintedFacts.h"

#include <cstdio>

#include "core/base/Sha256.h"

namespace quirewell::PrintedFacts {
namespace {

// The kinds that changed compares, in the order it reports them; a new kind also needs its own
// branch in name and an entry in of.
constexpr Kind kinds[] = {Kind::readTimes, Kind::participants};

// Read times as the record prints them: only for messages sent, read after
// they were sent; to the millisecond. The lines are hashed a buffer at a time,
// and a stop is asked every few thousand messages.
std::string readTimes(const MessageThread& thread, const Control& control) {
    constexpr size_t stopEvery = 4096;
    constexpr size_t bufferBytes = 1 << 16;
    Sha256::Hasher hasher;
    std::string lines;
    for (size_t i = 0; i < thread.messages.size(); ++i) {
        if (i % stopEvery == 0) control.throwIfStopped();
        const Message& message = thread.messages[i];
        if (!message.isFromMe || !message.dateRead || !(*message.dateRead > message.date)) continue;
        char when[32];
        const int length = std::snprintf(when, sizeof when, "%.3f", message.dateRead->unixSeconds());
        lines.append(message.guid).append(1, ' ').append(when, static_cast<size_t>(length)).append(1, '\n');
        if (lines.size() >= bufferBytes) {
            hasher.update(lines);
            lines.clear();
        }
    }
    // The rest that did not fill a buffer; for a thread without such lines it is empty.
    hasher.update(lines);
    return hasher.finishHex().substr(0, 16);
}

// The order counts: the same participants listed differently give another hash.
std::string participants(const MessageThread& thread) {
    Sha256::Hasher hasher;
    for (const Participant& participant : thread.conversation.participants) hasher.update(participant.address + "\n");
    return hasher.finishHex().substr(0, 16);
}

}  // namespace

// These are the keys of recorded maps, so a renamed kind would no longer be found in them.
std::string_view name(Kind kind) { return kind == Kind::readTimes ? "readTimes" : "participants"; }

std::map<std::string, std::string> of(const MessageThread& thread, const Control& control) {
    return {{std::string(name(Kind::readTimes)), readTimes(thread, control)},
            {std::string(name(Kind::participants)), participants(thread)}};
}

// A kind missing on either side is not reported, as there is nothing to compare it with.
std::vector<Kind> changed(const std::map<std::string, std::string>& recorded,
                          const std::map<std::string, std::string>& now) {
    std::vector<Kind> found;
    for (const Kind kind : kinds) {
        const auto before = recorded.find(std::string(name(kind)));
        const auto after = now.find(std::string(name(kind)));
        if (before != recorded.end() && after != now.end() && before->second != after->second) found.push_back(kind);
    }
    return found;
}

}  // namespace quirewell::PrintedFacts
