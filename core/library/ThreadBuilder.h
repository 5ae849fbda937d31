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

using AttachmentRows = std::unordered_map<int64_t, std::vector<MessagesDatabase::AttachmentRow>>;

// Messages oldest first, in row order. Reactions apply only to messages built
// in the same call.
std::vector<Message> build(const std::vector<MessagesDatabase::MessageRow>& rows, const AttachmentRows& attachments,
                           const ParticipantLookup& participant, const PathResolver& resolve,
                           const FileTest& fileExists);

// The same, one row at a time as MessagesDatabase::forEachMessage visits
// them: each row is turned into its message at once and let go, and finish()
// puts the messages into the rows' order.
class Builder {
public:
    // The attachment rows must outlive the builder.
    Builder(const AttachmentRows& attachments, const ParticipantLookup& participant, const PathResolver& resolve,
            const FileTest& fileExists);
    void reserve(size_t messages) { messages_.reserve(messages); }
    void add(MessagesDatabase::MessageRow&& row, const MessagesDatabase::RowOrder& order);
    // Rows in row order.
    void add(MessagesDatabase::MessageRow&& row);
    std::vector<Message> finish();

private:
    const AttachmentRows& attachments_;
    ParticipantLookup participant_;
    PathResolver resolve_;
    FileTest fileExists_;
    bool ordered_ = false;
    std::vector<Message> messages_;
    std::vector<MessagesDatabase::RowOrder> messageOrders_;
    std::vector<MessagesDatabase::MessageRow> reactionRows_;
    std::vector<MessagesDatabase::RowOrder> reactionOrders_;
};

// English name of a send effect, from the last component of its identifier.
std::optional<std::string> effect(const std::optional<std::string>& styleID);

// English kind of an app message, from its balloon bundle identifier.
std::optional<std::string> appKind(const std::optional<std::string>& bundleID);

}  // namespace quirewell::ThreadBuilder
