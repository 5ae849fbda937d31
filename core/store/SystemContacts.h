#pragma once
// The system's contacts service, asked for cards when the address-book stores
// give none. Linux has no such service: fetching reports "not available".

#include <optional>
#include <string>
#include <vector>

#include "core/base/Bytes.h"

namespace quirewell::SystemContacts {

struct Contact {
    std::string givenName;
    std::string familyName;
    std::string organizationName;
    std::vector<std::string> phones;  // in the contact's order
    std::vector<std::string> emails;
    std::optional<Bytes> thumbnail;
};

// Whether the platform has a contacts service at all.
bool isAvailable();

// Every contact, after asking for access when it has not been decided yet.
// Absent when the service is missing, access is refused or the fetch fails.
std::optional<std::vector<Contact>> fetchAll();

}  // namespace quirewell::SystemContacts
