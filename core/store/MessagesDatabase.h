#pragma once
// MessagesDatabase: the one reader of the Messages store (chat.db). It opens the
// store read-only, classifies why it cannot be opened, and probes the optional
// columns that only some versions of the store have. The store is never written.
//
// Thread safety: one thread or serial queue at a time.

#include <algorithm>
#include <compare>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/store/SQLiteDatabase.h"

namespace quirewell {

class MessagesDatabase {
public:
    struct Failure : std::exception {
        enum class Kind { unrecognized, noAccess, missing };
        Kind kind;
        std::string detail;  // unrecognized only: why

        static Failure unrecognized(std::string detail) { return {Kind::unrecognized, std::move(detail)}; }
        static Failure noAccess() { return {Kind::noAccess, {}}; }
        static Failure missing() { return {Kind::missing, {}}; }
        Failure(Kind k, std::string d) : kind(k), detail(std::move(d)) {}

        const char* what() const noexcept override;
        bool operator==(const Failure& other) const { return kind == other.kind && detail == other.detail; }

    private:
        mutable std::string what_;
    };

    // Store rows: raw store values, turned into the message model by the
    // conversation library and the thread builder. Times are raw store
    // timestamps (see AppleTime); empty values are what NULL or an absent
    // optional column gives.
    struct HandleRow {
        int64_t id = 0;
        std::string address;
        std::string service;
        bool operator==(const HandleRow&) const = default;
    };

    struct ChatRow {
        int64_t id = 0;
        std::string guid;
        std::string identifier;
        std::optional<std::string> displayName;
        std::optional<std::string> groupID;
        int64_t style = 0;
        std::string service;
        std::vector<int64_t> handleIDs;  // ascending
        int64_t messageCount = 0;        // reactions not counted
        int64_t firstRaw = 0;            // smallest raw date of those messages
        int64_t lastRaw = 0;             // largest
        std::optional<int64_t> lastMessageID;
        bool joinDatesAgree = false;  // each counted row's chat_message_join.message_date is its date

        static constexpr int64_t groupStyle = 43;
        // A group chat by its style, or by having more than one other member.
        bool isGroup() const { return style == groupStyle || handleIDs.size() > 1; }
        bool operator==(const ChatRow&) const = default;
    };

    // One message of one chat.
    struct MessageRow {
        int64_t id = 0;
        std::string guid;
        std::optional<std::string> text;
        std::optional<Bytes> body;  // archived attributed body
        int64_t handleID = 0;
        bool isFromMe = false;
        int64_t date = 0;
        int64_t dateRead = 0;
        int64_t dateDelivered = 0;
        std::string service;
        std::optional<std::string> subject;
        std::optional<std::string> associatedGUID;
        int64_t associatedType = 0;
        std::optional<std::string> associatedEmoji;
        int64_t itemType = 0;
        int64_t groupActionType = 0;
        std::optional<std::string> groupTitle;
        int64_t otherHandle = 0;
        std::optional<std::string> balloonBundleID;
        std::optional<std::string> effectStyle;
        std::optional<std::string> threadOriginatorGUID;
        int64_t dateEdited = 0;
        int64_t dateRetracted = 0;
        std::optional<Bytes> summaryInfo;
        bool isAudio = false;
        int64_t chatID = 0;
    };

    // One attachment of one message.
    struct AttachmentRow {
        int64_t messageID = 0;
        std::string guid;
        std::optional<std::string> filename;
        std::optional<std::string> mimeType;
        std::optional<std::string> uti;
        std::optional<std::string> transferName;
        int64_t totalBytes = 0;
        bool isSticker = false;
        bool hidden = false;
    };

    // The newest message of a chat, for the conversation list's snippet.
    struct LastMessageRow {
        std::optional<std::string> text;
        std::optional<Bytes> body;
        bool hasAttachments = false;
        bool fromMe = false;
    };

    // Opens, checks and probes the store. Throws Failure.
    explicit MessagesDatabase(std::filesystem::path url);

    const std::filesystem::path& url() const { return url_; }
    // The folder that holds the store; attachment paths are resolved against it.
    std::filesystem::path folder() const { return url_.parent_path(); }
    // Whether a file named by the store may be read: its real path (links
    // resolved) lies inside the store's folder. Any other file counts as not
    // on this computer, wherever the store's rows point.
    bool mayRead(const std::string& path) const;

    const std::set<std::string>& messageColumns() const { return messageColumns_; }
    const std::set<std::string>& chatColumns() const { return chatColumns_; }
    const std::set<std::string>& attachmentColumns() const { return attachmentColumns_; }
    const std::set<std::string>& handleColumns() const { return handleColumns_; }

    SQLiteDatabase& db() { return *db_; }

    // Queries. Each runs on the caller's thread and throws SQLiteDatabase::Failure
    // when a statement fails to prepare or to step; none returns partial results.

    std::unordered_map<int64_t, HandleRow> handles();
    // Chats with at least one message other than reactions, newest lastRaw first.
    std::vector<ChatRow> chats();
    // The newest message (not a reaction, not an item of type 1) per chat; of
    // equal dates the lowest ROWID. The chats of joinDatesAgree are read
    // backwards through the join's date index instead of sorting their rows.
    std::unordered_map<int64_t, LastMessageRow> lastMessages(const std::vector<int64_t>& chatIDs,
                                                             const std::set<int64_t>& joinDatesAgree = {});
    // The messages of the chats within the inclusive range, by date then ROWID,
    // each message once. Bounds are nanoseconds (AppleTime::raw); rows stored in
    // seconds are compared in seconds.
    std::vector<MessageRow> messages(const std::vector<int64_t>& chatIDs, std::optional<int64_t> startRaw = {},
                                     std::optional<int64_t> endRaw = {});
    // Where a row of messages(chatIDs:…) goes: rows ordered by key (a stable
    // sort: equal keys keep their visiting order) come in messages()'s order.
    struct RowOrder {
        int64_t whole = 0;
        double fraction = 0;  // of a date stored as a real
        int64_t id = 0;
        auto operator<=>(const RowOrder&) const = default;
    };
    using RowVisitor = std::function<void(MessageRow&& row, const RowOrder& order)>;
    // Puts values made from visited rows, one per row, into messages()'s order:
    // a stable sort by their orders, then the first value of each run of one
    // message id. In place.
    template <class Value, class IDOf>
    static void arrange(std::vector<Value>& values, const std::vector<RowOrder>& orders, IDOf idOf);
    // The rows messages(chatIDs:…) returns, each message once, in whatever
    // order the store gives them: for callers that build as they read.
    void forEachMessage(const std::vector<int64_t>& chatIDs, std::optional<int64_t> startRaw,
                        std::optional<int64_t> endRaw, const RowVisitor& visit);
    // Rows as the store gave them, copied into one buffer on the reading
    // thread, to be made into MessageRows on any thread.
    class StoredRows {
    public:
        size_t size() const { return orders_.size(); }
        size_t bytes() const { return bytes_.size(); }
        const RowOrder& order(size_t i) const { return orders_[i]; }
        // The row forEachMessage gives at this place.
        MessageRow row(size_t i) const;

    private:
        friend class MessagesDatabase;
        struct Column {
            int64_t value = 0;  // integer columns
            uint32_t at = 0;    // text and blob columns: their bytes in `bytes_`
            int32_t length = -1;  // -1: NULL
        };
        class Columns;
        void add(const Statement& s, const RowOrder& order);
        void reserve(size_t rows, size_t bytes);

        std::vector<Column> columns_;
        std::string bytes_;
        std::vector<RowOrder> orders_;
    };
    using BatchVisitor = std::function<void(StoredRows&& rows)>;

private:
    enum class Driver { chats, dates, attachments };

public:
    // Which table the message and the attachment reads of one range are
    // driven from, decided once for both from counts of the rows each way
    // visits. Every way gives the same rows.
    class RangePlan {
    public:
        // At most as many messages as the range holds in all chats, where they were counted.
        std::optional<int64_t> messagesAtMost() const { return messagesAtMost_; }

    private:
        friend class MessagesDatabase;
        Driver messages = Driver::chats;
        Driver attachments = Driver::chats;
        std::optional<int64_t> messagesAtMost_;
    };
    RangePlan plan(const std::vector<int64_t>& chatIDs, std::optional<int64_t> startRaw,
                   std::optional<int64_t> endRaw);
    // forEachMessage's rows in batches of up to `rowsPerBatch` (fewer where
    // their texts and blobs pass 256 MiB). Without a plan, one is made.
    void forEachMessageBatch(const std::vector<int64_t>& chatIDs, std::optional<int64_t> startRaw,
                             std::optional<int64_t> endRaw, size_t rowsPerBatch, const BatchVisitor& visit,
                             const RangePlan* plan = nullptr);
    // The messages with these GUIDs, read in batches of 400 and ordered by date
    // within each batch.
    std::vector<MessageRow> messages(const std::vector<std::string>& guids);
    // The attachments of the messages that messages(chatIDs:…) returns for the
    // same arguments, keyed by message ROWID, each list by attachment ROWID.
    std::unordered_map<int64_t, std::vector<AttachmentRow>> attachments(const std::vector<int64_t>& chatIDs,
                                                                        std::optional<int64_t> startRaw = {},
                                                                        std::optional<int64_t> endRaw = {},
                                                                        const RangePlan* plan = nullptr);

    // Calls `visit` once per searchable message and chat (not reactions, not
    // items of types 1 to 3, not unsent), with the text as shown; messages with
    // no text are skipped. Rows stream: nothing is collected. A stop ends it
    // with Stopped; the caller reports progress.
    using TextVisitor = std::function<void(int64_t messageID, int64_t chatID, int64_t rawDate, const std::string& text)>;
    void forEachText(const TextVisitor& visit, const Control& control = {});
    // The messages forEachText visits, from the message table alone in ROWID
    // order, with their stored text and body bytes (views that last for the
    // call; see shownText), and without their chats: forEachMessageChat gives
    // those. A stop ends it with Stopped.
    using StoredTextVisitor = std::function<void(int64_t messageID, int64_t rawDate,
                                                 std::optional<std::string_view> text,
                                                 std::optional<std::string_view> body)>;
    void forEachStoredText(const StoredTextVisitor& visit, const Control& control = {});
    // ROWIDs from `from` (inclusive) to `to` (exclusive); an absent bound is open.
    struct RowIDRange {
        std::optional<int64_t> from;
        std::optional<int64_t> to;
    };
    // The smallest and largest message ROWIDs; absent when there are no messages.
    std::optional<std::pair<int64_t, int64_t>> messageRowIDBounds();
    // forEachStoredText's rows within the range, read on `connection`, another
    // connection to this store (SQLiteDatabase::openReader): it touches nothing
    // of this object but what it knows of the columns, so several ranges may be
    // read at once, each on its own thread and connection.
    void forEachStoredText(SQLiteDatabase& connection, const RowIDRange& range, const StoredTextVisitor& visit,
                           const Control& control = {}) const;
    // Every pair of chat_message_join, read from an index that holds both.
    void forEachMessageChat(const std::function<void(int64_t messageID, int64_t chatID)>& visit);
    // The text a message shows, from its stored text and body bytes: the
    // text made valid UTF-8, a body that does not decode counted as none.
    static std::string shownText(std::optional<std::string_view> text, std::optional<std::string_view> body);
    // The shown texts of the given messages (empty ones included), read in
    // batches of 400. A stop ends it with Stopped.
    std::unordered_map<int64_t, std::string> texts(const std::vector<int64_t>& rowIDs, const Control& control = {});

    // The full path of an attachment file name from the store: names under
    // "~/Library/Messages/" are looked for beside the opened store. Absent for
    // no name, and for a name that climbs out of the store's folder.
    std::optional<std::string> resolve(const std::optional<std::string>& filename) const;

    // The tables that must exist, in the order they are tested.
    static const std::vector<std::string>& requiredTables();

private:
    // Rows sorted by SQLite, each message once.
    void select(const std::string& filter, const std::vector<SQLValue>& values,
                const std::function<void(const Statement&)>& visit);
    // forEachMessage's statement at each of its rows.
    void forEachMessageStatement(const std::vector<int64_t>& chatIDs, std::optional<int64_t> startRaw,
                                 std::optional<int64_t> endRaw,
                                 const std::function<void(const Statement&, const RowOrder&)>& visit,
                                 const RangePlan* plan = nullptr);
    std::string messageSelect(const std::string& from, const std::string& filter) const;
    // The conditions of a searchable message, each starting with " AND ".
    std::string searchableFilter() const;
    RangePlan plan(const std::vector<int64_t>& chatIDs, std::optional<int64_t> startRaw,
                   std::optional<int64_t> endRaw, bool forMessages, bool forAttachments);
    // Whether every message date is a number, so that sorting rows by their
    // numeric date gives the store's own order; needs an index on the date.
    bool datesAreNumbers();
    bool hasDateIndex();
    bool indexLeadsWith(const char* table, const char* column);
    // The range conditions shared by the message and attachment queries.
    static std::string rangeFilter(const std::vector<int64_t>& chatIDs, std::optional<int64_t> startRaw,
                                   std::optional<int64_t> endRaw, std::vector<SQLValue>& values);

    std::filesystem::path url_;
    std::unique_ptr<SQLiteDatabase> db_;
    std::set<std::string> messageColumns_;
    std::set<std::string> chatColumns_;
    std::set<std::string> attachmentColumns_;
    std::set<std::string> handleColumns_;
};

template <class Value, class IDOf>
void MessagesDatabase::arrange(std::vector<Value>& values, const std::vector<RowOrder>& orders, IDOf idOf) {
    if (!std::is_sorted(orders.begin(), orders.end())) {
        std::vector<uint32_t> from(values.size());
        for (uint32_t i = 0; i < from.size(); ++i) from[i] = i;
        std::stable_sort(from.begin(), from.end(), [&](uint32_t a, uint32_t b) { return orders[a] < orders[b]; });
        // Each cycle of the permutation is walked once, moving one value at a time.
        std::vector<bool> placed(values.size());
        for (size_t start = 0; start < values.size(); ++start) {
            if (placed[start] || from[start] == start) continue;
            Value held = std::move(values[start]);
            size_t at = start;
            while (from[at] != start) {
                values[at] = std::move(values[from[at]]);
                placed[at] = true;
                at = from[at];
            }
            values[at] = std::move(held);
            placed[at] = true;
        }
    }
    values.erase(std::unique(values.begin(), values.end(),
                             [&](const Value& a, const Value& b) { return idOf(a) == idOf(b); }),
                 values.end());
}

}  // namespace quirewell
