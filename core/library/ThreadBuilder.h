#pragma once
// ThreadBuilder turns the message and attachment rows of one store query into
// Messages: it drops rows that show nothing, folds reaction rows into the
// reactions of their targets, turns group-change rows into events, derives edit
// and unsend facts, names effects and app messages, and orders attachments as
// the body shows them. Pure: no state. The callbacks run on the caller's
// thread, or one at a time on a pool's workers when the builder is given one.

#include <deque>
#include <functional>
#include <future>
#include <map>
#include <unordered_map>
#include <optional>
#include <string>
#include <vector>

#include "core/base/WorkerPool.h"
#include "core/store/Message.h"
#include "core/store/MessagesDatabase.h"

namespace quirewell::ThreadBuilder {

// Boxed, so that the messages of one sender can share one participant.
using ParticipantLookup = std::function<Boxed<Participant>(int64_t handleID)>;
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
// puts the messages into the rows' order. With a pool, rows are built in
// batches on its workers and taken back in the order they were added, so the
// messages are the same as without one.
class Builder {
public:
    // The attachment rows and the pool must outlive the builder.
    Builder(const AttachmentRows& attachments, const ParticipantLookup& participant, const PathResolver& resolve,
            const FileTest& fileExists, WorkerPool* pool = nullptr);
    // Waits for the batches still on the pool.
    ~Builder();
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    void reserve(size_t messages) {
        built_.messages.reserve(messages);
        built_.messageOrders.reserve(messages);
    }
    void add(MessagesDatabase::MessageRow&& row, const MessagesDatabase::RowOrder& order);
    // Rows in row order.
    void add(MessagesDatabase::MessageRow&& row);
    // Rows as MessagesDatabase::forEachMessageBatch gives them: on the pool
    // when there is one.
    void add(MessagesDatabase::StoredRows&& rows);
    std::vector<Message> finish();

private:
    // What finish() needs of a reaction row.
    struct ReactionRow {
        int64_t id = 0;
        std::string associatedGUID;
        std::optional<std::string> associatedEmoji;
        int64_t associatedType = 0;
        int64_t handleID = 0;
        int64_t date = 0;
        bool isFromMe = false;
    };
    // What rows become: messages and reaction rows, each with its order.
    struct Built {
        std::vector<Message> messages;
        std::vector<MessagesDatabase::RowOrder> messageOrders;
        std::vector<ReactionRow> reactionRows;
        std::vector<MessagesDatabase::RowOrder> reactionOrders;
    };
    struct Batch;
    static void build(MessagesDatabase::MessageRow& row, const MessagesDatabase::RowOrder& order, Built& into,
                      const AttachmentRows& attachments, const ParticipantLookup& participant,
                      const PathResolver& resolve, const FileTest& fileExists);
    void takeOldest();
    // Each target's position: the last message with its GUID.
    void placeTargets(std::unordered_map<std::string_view, size_t>& positionOfGUID) const;
    Boxed<Participant> sharedParticipant(int64_t handleID);

    const AttachmentRows& attachments_;
    ParticipantLookup participant_;
    PathResolver resolve_;
    FileTest fileExists_;
    WorkerPool* pool_;
    std::mutex participantMutex_;
    std::deque<std::unique_ptr<Batch>> onPool_;
    int64_t added_ = 0;
    bool ordered_ = false;
    Built built_;
    std::vector<std::vector<Message>> waiting_;  // batches' messages beyond built_.messages's room
};

// English name of a send effect, from the last component of its identifier.
std::optional<std::string> effect(const std::optional<std::string>& styleID);

// English kind of an app message, from its balloon bundle identifier.
std::optional<std::string> appKind(const std::optional<std::string>& bundleID);

}  // namespace quirewell::ThreadBuilder
