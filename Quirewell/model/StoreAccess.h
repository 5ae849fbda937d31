#pragma once
// StoreAccess: how a model reaches its stores: the readability check of the
// access watch, the read-only open of the messages store and the system's
// contacts service, and the two long reads of a library: a thread and the
// search index. Tests replace it to stand for a refused store (CI runs as
// root, which reads any file), a contacts service that answers or a slow read.
//
// Called from the model's queues only.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/base/Control.h"
#include "core/library/Library.h"
#include "core/library/LibrarySearch.h"
#include "core/store/MessagesDatabase.h"
#include "core/store/SystemContacts.h"

namespace quirewell {

class StoreAccess {
public:
    virtual ~StoreAccess() = default;

    // Whether this process may read the file (access(2) with R_OK).
    virtual bool isReadable(const std::filesystem::path& store);
    // Throws MessagesDatabase::Failure.
    virtual std::shared_ptr<MessagesDatabase> open(const std::filesystem::path& store);
    // The system's contact cards; none when the service is missing or refused.
    virtual std::optional<std::vector<SystemContacts::Contact>> systemContacts();

    // Library::thread and the index's build, with the caller's stop.
    virtual MessageThread thread(Library& library, const Conversation& conversation, const DateRange& range,
                                 const Control& control);
    virtual std::shared_ptr<LibrarySearch> index(const std::filesystem::path& store,
                                                 const std::vector<Conversation>& conversations,
                                                 const Control& control);

    static std::shared_ptr<StoreAccess> standard();
};

}  // namespace quirewell
