#include "core/pdf/PrintedFacts.h"

#include <cstdio>

#include "core/base/Sha256.h"

namespace quirewell::PrintedFacts {
namespace {

constexpr Kind kinds[] = {Kind::readTimes, Kind::participants};

// Read times as the record prints them: only for messages sent, read after
// they were sent; to the millisecond.
std::string readTimes(const MessageThread& thread) {
    Sha256::Hasher hasher;
    for (const Message& message : thread.messages) {
        if (!message.isFromMe || !message.dateRead || !(*message.dateRead > message.date)) continue;
        char when[32];
        std::snprintf(when, sizeof when, "%.3f", message.dateRead->unixSeconds());
        hasher.update(message.guid + " " + when + "\n");
    }
    return hasher.finishHex().substr(0, 16);
}

std::string participants(const MessageThread& thread) {
    Sha256::Hasher hasher;
    for (const Participant& participant : thread.conversation.participants) hasher.update(participant.address + "\n");
    return hasher.finishHex().substr(0, 16);
}

}  // namespace

std::string_view name(Kind kind) { return kind == Kind::readTimes ? "readTimes" : "participants"; }

std::map<std::string, std::string> of(const MessageThread& thread) {
    return {{std::string(name(Kind::readTimes)), readTimes(thread)},
            {std::string(name(Kind::participants)), participants(thread)}};
}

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
