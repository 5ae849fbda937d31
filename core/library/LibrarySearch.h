#pragma once
// LibrarySearch: the search across all messages of a store. It indexes the
// folded text of every searchable message once, over read-only store
// connections of its own, and answers a query with one hit per conversation: the newest
// matching message, how many messages matched, and an excerpt read back from
// the store so it shows the message as written.
//
// Thread safety: no lock. Build it and search it on one serial queue; the
// connection it keeps is used only there. One per load of the library, never updated.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/base/Date.h"
#include "core/base/Control.h"
#include "core/base/WorkerPool.h"
#include "core/library/SearchQuery.h"
#include "core/library/Snippet.h"
#include "core/library/TextIndex.h"
#include "core/store/Conversation.h"
#include "core/store/MessagesDatabase.h"

namespace quirewell {

class LibrarySearch {
public:
    struct Failure : std::exception {
        enum class Kind { tooManyConversations };
        Kind kind = Kind::tooManyConversations;

        const char* what() const noexcept override { return "too many conversations to search"; }
    };

    struct Hit {
        std::string conversationID;
        int64_t messageID = 0;      // the newest matching message of the conversation
        Date date;                  // its date; the distant past when the store gives none
        int64_t count = 0;          // matching messages, not occurrences
        Snippet snippet;

        const std::string& id() const { return conversationID; }
        bool operator==(const Hit&) const = default;
    };

    // Opens its own connection to the store and indexes the messages of the
    // chats the conversations list. Throws MessagesDatabase::Failure and
    // SQLiteDatabase::Failure, and Failure when the list cannot be numbered;
    // a stop ends it with Stopped. Progress counts the conversations' messages.
    // The messages are read in ROWID ranges, each on its own connection, and
    // decoded and folded on `workers` threads of its own (none: one range on
    // the caller's), with the same index; only the caller's thread polls the
    // stop and reports.
    LibrarySearch(const std::filesystem::path& url, const std::vector<Conversation>& conversations,
                  const Control& control = {}, size_t workers = WorkerPool::defaultWorkers());

    LibrarySearch(const LibrarySearch&) = delete;
    LibrarySearch& operator=(const LibrarySearch&) = delete;

    // Newest first; equal dates by conversation id. When the store cannot
    // give the chosen messages back, the hits keep empty excerpts and
    // excerptFailure() says why until a search reads them again; any other
    // error (memory exhaustion included) is thrown.
    std::vector<Hit> search(const SearchQuery& query);
    const std::optional<std::string>& excerptFailure() const { return excerptFailure_; }

    const TextIndex& index() const { return index_; }
    // Bytes held by the index and its per-message lists.
    size_t memoryBytes() const;

private:
    struct Chosen {
        size_t entry = 0;
        int64_t count = 0;
    };

    // The newest matching entry of each owner that has one, in owner order.
    std::vector<Chosen> chooseEntries(const SearchQuery& query) const;
    std::unordered_map<int64_t, std::string> chosenTexts(const std::vector<Chosen>& chosen);

    std::unique_ptr<MessagesDatabase> database_;
    TextIndex index_;
    std::vector<int64_t> rowIDs_;
    std::vector<int64_t> dates_;
    std::vector<int64_t> chats_;  // the chat under which each entry counts
    std::vector<int32_t> owners_;
    std::vector<std::string> conversationIDs_;
    std::optional<std::string> excerptFailure_;
};

}  // namespace quirewell

template <>
struct std::hash<quirewell::LibrarySearch::Hit> {
    size_t operator()(const quirewell::LibrarySearch::Hit& hit) const noexcept;
};
