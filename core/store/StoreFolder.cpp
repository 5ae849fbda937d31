/*
 * Finds the message store and the contact stores of a data folder or of the user's home; both ways
 * share one search that keeps only the address books present.
 */
#include "core/store/StoreFolder.h"

#include <cstdlib>

namespace quirewell {
namespace fs = std::filesystem;

namespace {

constexpr const char* addressBookName = "AddressBook-v22.abcddb";

// The folder's own address book and those of its "Sources" folders, when they exist.
std::vector<fs::path> addressBooks(const fs::path& folder) {
    std::vector<fs::path> candidates = {folder / addressBookName};
    std::error_code ec;
    // A missing "Sources" folder sets ec, so the loop ends before its first step.
    for (fs::directory_iterator it(folder / "Sources", ec), end; !ec && it != end; it.increment(ec))
        candidates.push_back(it->path() / addressBookName);
    std::vector<fs::path> existing;
    for (const fs::path& candidate : candidates)
        if (fs::exists(candidate, ec)) existing.push_back(candidate);
    return existing;
}

}  // namespace

StoreFolder StoreFolder::at(const fs::path& folder) {
    return {folder / "Messages" / "chat.db", addressBooks(folder / "AddressBook")};
}

StoreFolder StoreFolder::home() {
    // An unset or empty HOME falls back to "/", which gives "/Library".
    const char* home = std::getenv("HOME");
    const fs::path library = fs::path(home && *home ? home : "/") / "Library";
    return {library / "Messages" / "chat.db", addressBooks(library / "Application Support" / "AddressBook")};
}

}  // namespace quirewell
