/*
 * Reports no contacts service and fetches no cards, without asking for access.
 */
#include "core/store/SystemContacts.h"

namespace quirewell::SystemContacts {

bool isAvailable() { return false; }

std::optional<std::vector<Contact>> fetchAll() { return std::nullopt; }

}  // namespace quirewell::SystemContacts
