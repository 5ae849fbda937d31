#pragma once
// ThreadBuilder turns the message and attachment rows of one store query into
// Messages: it drops rows that show nothing, folds reaction rows into the
// reactions of their targets, turns group-change rows into events, derives edit
// and unsend facts, names effects and app messages, and orders attachments as
// the body shows them. Pure: no state, callbacks run synchronously.

#include <functional>
#include <map>
#include <unordered_map>
#include <optional>
#include <string>
#include <vector>

#include "core/store/Message.h"
#include "core/store/MessagesDatabase.h"

namespace quirewell::ThreadBuilder {

using ParticipantLookup = std::function<std::optional<Participant>(int64_t handleID)>;
using PathResolver = std::function<std::optional<std::string>(const std::optional<std::string>& filename)>;
using FileTest = std::function<bool(const std::string& path)>;

// Messages oldest first, in row order. Reactions apply only to messages built
// in the same call.
std::vector<Message> build(const std::vector<MessagesDatabase::MessageRow>& rows,
                           const std::unordered_map<int64_t, std::vector<MessagesDatabase::AttachmentRow>>& attachments,
                           const ParticipantLookup& participant, const PathResolver& resolve,
                           const FileTest& fileExists);

// English name of a send effect, from the last component of its identifier.
std::optional<std::string> effect(const std::optional<std::string>& styleID);

// English kind of an app message, from its balloon bundle identifier.
std::optional<std::string> appKind(const std::optional<std::string>& bundleID);

}  // namespace quirewell::ThreadBuilder
