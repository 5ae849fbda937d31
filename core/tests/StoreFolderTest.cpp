/*
 * Checks which store and address book files are derived from a given folder and from the user's
 * home. The message store's path is named whether or not the file exists, while address books are
 * listed only if found, at the top or in a source's subfolder.
 */
#include "core/store/StoreFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& path) {
    // Creates the parents too, as the stream would otherwise fail to open without an error.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "";
}

TEST(StoreFolder, AFolderNamesItsStoreAndTheAddressBooksThatExist) {
    test::TempDir dir;
    EXPECT_EQ(StoreFolder::at(dir.path()).messages, dir.path() / "Messages" / "chat.db");
    EXPECT_TRUE(StoreFolder::at(dir.path()).contacts.empty());

    touch(dir.path() / "AddressBook" / "AddressBook-v22.abcddb");
    touch(dir.path() / "AddressBook" / "Sources" / "A" / "AddressBook-v22.abcddb");
    // A source folder without a database adds no entry.
    fs::create_directories(dir.path() / "AddressBook" / "Sources" / "Empty");
    auto contacts = StoreFolder::at(dir.path()).contacts;
    // Directory listings come in no fixed order, so both sides are compared sorted.
    std::sort(contacts.begin(), contacts.end());
    EXPECT_EQ(contacts, (std::vector<fs::path>{dir.path() / "AddressBook" / "AddressBook-v22.abcddb",
                                                dir.path() / "AddressBook" / "Sources" / "A" / "AddressBook-v22.abcddb"}));
}

TEST(StoreFolder, HomeIsTheHomeFoldersLibrary) {
    test::TempDir dir;
    const char* saved = std::getenv("HOME");
    // Copied before the change below, since setenv may invalidate the pointer that getenv
    // returned.
    const std::string previous = saved ? saved : "";
    setenv("HOME", dir.path().c_str(), 1);
    const fs::path books = dir.path() / "Library" / "Application Support" / "AddressBook";
    // Taken while the folder is still empty, to be checked once HOME is restored.
    const StoreFolder none = StoreFolder::home();
    touch(books / "AddressBook-v22.abcddb");
    touch(books / "Sources" / "S1" / "AddressBook-v22.abcddb");
    fs::create_directories(books / "Sources" / "S2");
    StoreFolder home = StoreFolder::home();
    // HOME is shared by the whole process, so it is put back as soon as both results are taken, or
    // removed if it was not set before.
    if (saved) setenv("HOME", previous.c_str(), 1); else unsetenv("HOME");
    EXPECT_TRUE(none.contacts.empty());
    EXPECT_EQ(home.messages, dir.path() / "Library" / "Messages" / "chat.db");
    std::sort(home.contacts.begin(), home.contacts.end());
    EXPECT_EQ(home.contacts, (std::vector<fs::path>{books / "AddressBook-v22.abcddb",
                                                    books / "Sources" / "S1" / "AddressBook-v22.abcddb"}));
}

}  // namespace
}  // namespace quirewell
