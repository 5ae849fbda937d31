#pragma once
// Library: the conversation list of an opened store, merged per person or
// group and newest first, and the threads of its conversations.
//
// Thread safety: no lock; every operation, and all use of its store connection
// and contacts book, runs on one serial queue. A thread's bodies are decoded
// on the library's own worker pool while the store is read.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Control.h"
#include "core/base/WorkerPool.h"
#include "core/library/MessageThread.h"
#include "core/store/ContactsBook.h"
#include "core/store/MessagesDatabase.h"
#include "core/text/ExportLanguage.h"

namespace quirewell {

class Library {
public:
    // Address (as stored in the handle table) to the name to show.
    using Names = std::map<std::string, std::string>;
    // The conversation list as it was at one reload: never changed once
    // published, so it may be handed to another thread.
    using Conversations = std::shared_ptr<const std::vector<Conversation>>;

    // Runs reload(); its failure is the construction's failure. The language
    // is that of the interface, for the few words of the conversation list.
    // Threads are built on `workers` threads of the library's own; with none,
    // on the caller's, with the same result.
    Library(std::shared_ptr<MessagesDatabase> database, std::shared_ptr<ContactsBook> contacts,
            ExportLanguage language = ExportLanguage::en, size_t workers = WorkerPool::defaultWorkers());

    // Rebuilds the handle table and the conversation list, publishing a new
    // list only once it is whole. On failure the previous list stays.
    void reload();

    Conversations conversations() const { return conversations_; }
    MessagesDatabase& database() { return *database_; }
    // The stores' files and the folders that hold them: the Messages folder,
    // and each address-book store with its folder. Exports never go there.
    std::vector<std::filesystem::path> storePlaces() const;
    ContactsBook& contacts() { return *contacts_; }

    // The newest conversation holding any of the chats.
    std::optional<Conversation> conversation(const std::vector<std::string>& chatGUIDs) const;

    // A copy of the conversation holding only those of its chats whose GUIDs
    // are given, in its order, with the participants and services of those
    // chats alone; its other fields stay. Reads the store's chat list.
    Conversation narrowed(const Conversation& conversation, const std::vector<std::string>& chatGUIDs) const;

    // The thread of a conversation for a range. With a names map, the map
    // replaces the contacts book entirely for this thread. A stop ends it
    // with Stopped and leaves the library as it was.
    MessageThread thread(const Conversation& conversation, const DateRange& range,
                         const std::optional<Names>& names = std::nullopt, const Control& control = {});

    std::optional<Participant> participant(int64_t handleID, const std::optional<Names>& names = std::nullopt) const;

    // The key that makes two addresses one person.
    std::string personKey(const std::string& address) const;

private:
    std::string conversationKey(const MessagesDatabase::ChatRow& chat,
                                const std::unordered_map<int64_t, MessagesDatabase::HandleRow>& handles) const;
    Conversation merge(const std::string& key, const std::vector<const MessagesDatabase::ChatRow*>& chats,
                       const std::unordered_map<int64_t, MessagesDatabase::HandleRow>& handles,
                       const std::unordered_map<int64_t, MessagesDatabase::LastMessageRow>& lastMessages) const;
    std::vector<Participant> participants(const std::vector<const MessagesDatabase::ChatRow*>& chats,
                                          const std::unordered_map<int64_t, MessagesDatabase::HandleRow>& handles) const;
    std::optional<std::string> cardName(const std::string& address) const;
    MessageThread build(const Conversation& conversation, const DateRange& range, const std::optional<Names>& names,
                        const Control& control);

    std::shared_ptr<MessagesDatabase> database_;
    std::shared_ptr<ContactsBook> contacts_;
    ExportLanguage language_;
    Conversations conversations_;
    std::unordered_map<int64_t, MessagesDatabase::HandleRow> handles_;
    std::unique_ptr<WorkerPool> pool_;
};

}  // namespace quirewell
