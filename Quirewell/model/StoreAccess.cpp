/*
 * Forwards each step to the core and keeps no state of its own, so a subclass can replace a single
 * step and inherit the others.
 */
#include "Quirewell/model/StoreAccess.h"

#include <unistd.h>

namespace quirewell {

// The answer holds only for this moment: access may change before open(), so a true here does not
// spare the caller its failure handling.
bool StoreAccess::isReadable(const std::filesystem::path& store) { return ::access(store.c_str(), R_OK) == 0; }

std::shared_ptr<MessagesDatabase> StoreAccess::open(const std::filesystem::path& store) {
    return std::make_shared<MessagesDatabase>(store);
}

std::optional<std::vector<SystemContacts::Contact>> StoreAccess::systemContacts() { return SystemContacts::fetchAll(); }

// The caller's control goes down unchanged, so a stop reaches the read while it runs.
MessageThread StoreAccess::thread(Library& library, const Conversation& conversation, const DateRange& range,
                                  const Control& control) {
    return library.thread(conversation, range, std::nullopt, control);
}

std::shared_ptr<LibrarySearch> StoreAccess::index(const std::filesystem::path& store,
                                                  const std::vector<Conversation>& conversations,
                                                  const Control& control) {
    return std::make_shared<LibrarySearch>(store, conversations, control);
}

std::shared_ptr<StoreAccess> StoreAccess::standard() { return std::make_shared<StoreAccess>(); }

}  // namespace quirewell
