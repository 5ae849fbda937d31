#pragma once
// StoreAccess: how a model reaches its stores: the readability check of the
// access watch, the read-only open of the messages store and the system's
// contacts service. Tests replace it to stand for a refused store (CI runs as
// root, which reads any file) or a contacts service that answers.
//
// Called from the library queue only.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/platform/SystemContacts.h"
#include "core/store/MessagesDatabase.h"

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

    static std::shared_ptr<StoreAccess> standard();
};

}  // namespace quirewell
