#pragma once
// StoreFolder: where the stores of one data folder are. A folder copied from
// a Mac, or a data folder made for development, holds "Messages/chat.db" and
// "AddressBook/AddressBook-v22.abcddb"; the user's own stores are the home
// folder's "Library/Messages/chat.db" and the address books under
// "Library/Application Support/AddressBook".

#include <filesystem>
#include <vector>

namespace quirewell {

struct StoreFolder {
    std::filesystem::path messages;               // chat.db; may be missing
    std::vector<std::filesystem::path> contacts;  // the address books that exist

    // The stores of a data folder: "Messages/chat.db" and the address books
    // of "AddressBook" (its own and those of its "Sources" folders).
    static StoreFolder at(const std::filesystem::path& folder);
    // The user's stores under the home folder.
    static StoreFolder home();
};

}  // namespace quirewell
