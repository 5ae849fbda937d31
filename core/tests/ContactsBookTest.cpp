/*
 * Fills a ContactsBook by hand, from SQLite address-book stores and from system contacts, then
 * checks which card an address finds. In each case a card needs a name and something to match by.
 * Phone numbers are compared by their digits, first as a whole and then by their last nine when a
 * single card has that ending; email addresses are compared without regard to case. The store
 * tests also check that a file that can't be read is listed with a reason and doesn't keep the
 * others from loading.
 */
#include "core/store/ContactsBook.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Tells "no card" apart from a card, so that one table can hold both hits and misses.
std::optional<std::string> nameFor(const ContactsBook& book, const std::string& address) {
    const ContactsBook::Card* card = book.card(address);
    return card ? std::optional(card->name) : std::nullopt;
}

// The order of the add() calls matters: it sets the card ids and decides who gets the shared email
// address.
TEST(ContactsBook, MatchesByEmailCaseDigitsAndUniqueTail) {
    ContactsBook book;
    // Name and email are trimmed as they are stored. The number is indexed as 15555550100, and its
    // last nine digits, 555550100, are also those of 5555550100, which is how the ten-digit form
    // finds the card.
    book.add("  Ana López\t", {"+1 (555) 555-0100", "1234"}, {"  Ana@Example.COM "}, std::nullopt);
    book.add("Bo", {"555-0199"}, {"shared@example.com"}, std::nullopt);
    book.add("Cy", {}, {"shared@example.com"}, std::nullopt);   // the later card owns a shared address
    book.add("Di", {"+44 20 7946 0018"}, {}, std::nullopt);
    // Both 442079460018 and 02079460018 end in 079460018. Each full number still finds its own
    // card, but 2079460018 matches neither in full and the ending no longer names one person.
    book.add("Ed", {"0 20 7946 0018"}, {}, std::nullopt);       // same nine-digit tail as Di
    book.add("   ", {"+15555550111"}, {}, std::nullopt);          // blank name: no card
    book.add("Fay", {}, {}, std::nullopt);                        // nothing to match: no card
    // Seven calls, less the blank name and the entry with no number or email. Those two use up no
    // id, so the fifth card has id 4.
    ASSERT_EQ(book.cards().size(), 5u);
    EXPECT_EQ(book.cards()[0].name, "Ana López");
    EXPECT_EQ(book.cards()[4].id, 4);

    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"ana@example.com", "Ana López"},
        {"ANA@EXAMPLE.COM", "Ana López"},
        {" ana@example.com", std::nullopt},  // handles are not trimmed
        {"shared@example.com", "Cy"},
        {"+15555550100", "Ana López"},      // exact digits
        {"5555550100", "Ana López"},        // ten digits through the unique tail
        {"555 0199", "Bo"},                 // seven digits, exact only
        {"50199", std::nullopt},
        {"1234", std::nullopt},             // four digits are never indexed
        {"+442079460018", "Di"},            // exact match beats the shared tail
        {"02079460018", "Ed"},
        {"2079460018", std::nullopt},       // the tail is shared: no guess
        {"+15555550111", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [address, name] : cases) EXPECT_EQ(nameFor(book, address), name) << address;
}

TEST(ContactsBook, DigitsAreAsciiCharacters) {
    EXPECT_EQ(ContactsBook::digits("+1 (555) 555-0100"), "15555550100");
    EXPECT_EQ(ContactsBook::digits("\u0661\u0662 34"), "34");  // other digits do not count
    EXPECT_EQ(ContactsBook::digits("1\u0301 23"), "23");       // a digit with a mark is not ASCII
}

// An address-book store written with plain SQL.
fs::path writeContacts(const fs::path& path, const std::string& sql, bool fullRecordTable = true) {
    // The given SQL runs after the tables are made, so a caller can drop or replace one to get a
    // damaged store. Without the full record table, the caller may create its own or leave it out.
    fs::create_directories(path.parent_path());
    auto db = SQLiteDatabase::openCreating(path.string());
    db->execute(std::string(fullRecordTable ? "CREATE TABLE ZABCDRECORD (Z_PK INTEGER PRIMARY KEY, ZFIRSTNAME TEXT, "
                                              "ZLASTNAME TEXT, ZORGANIZATION TEXT, ZNICKNAME TEXT, "
                                              "ZTHUMBNAILIMAGEDATA BLOB);"
                                            : "") +
                "CREATE TABLE ZABCDPHONENUMBER (ZOWNER INTEGER, ZFULLNUMBER TEXT);"
                "CREATE TABLE ZABCDEMAILADDRESS (ZOWNER INTEGER, ZADDRESS TEXT);" +
                sql);
    return path;
}

TEST(ContactsBook, LoadsRecordsFromStores) {
    TempDir dir;
    // Record 2 has only a nickname and record 5 only an organization, and each serves as the name.
    // Record 4 has nothing to match by, so it gives no card. The NULL number and the number
    // without an owner must do no harm.
    const fs::path first = writeContacts(
        dir / "a" / "AddressBook-v22.abcddb",
        "INSERT INTO ZABCDRECORD VALUES (1, 'Ana', 'López', 'Acme', 'Annie', x'01FFD8FFE0'),"
        " (2, NULL, NULL, NULL, 'Nick', x'010203'), (3, '  ', NULL, 'Org', NULL, NULL), (4, 'No', 'Numbers', NULL,"
        " NULL, NULL), (5, NULL, NULL, 'Acme Inc', NULL, x''), (6, 'Solo', NULL, NULL, NULL, NULL);"
        "INSERT INTO ZABCDPHONENUMBER VALUES (1, '+15555550100'), (2, '555-0142'), (3, '555-0143'), (5, NULL),"
        " (NULL, '555-0999');"
        "INSERT INTO ZABCDEMAILADDRESS VALUES (1, 'ana@example.com'), (5, 'info@acme.example'),"
        " (6, 'solo@example.com');");
    const fs::path noRecords = dir / "b" / "AddressBook-v22.abcddb";
    writeContacts(noRecords, "DROP TABLE ZABCDPHONENUMBER;", false);
    // The record table is there but lacks most of its columns, Z_PK among them, so this store
    // fails in another way than the one with no record table.
    const fs::path brokenRecords = writeContacts(dir / "c" / "AddressBook-v22.abcddb",
                                                 "CREATE TABLE ZABCDRECORD (ZFIRSTNAME TEXT);"
                                                 "INSERT INTO ZABCDEMAILADDRESS VALUES (0, 'x@example.com');",
                                                 false);
    // Its cards would be read without their phone numbers.
    const fs::path brokenPhones = writeContacts(dir / "e" / "AddressBook-v22.abcddb",
                                                "DROP TABLE ZABCDPHONENUMBER; CREATE TABLE ZABCDPHONENUMBER (ZOWNER);"
                                                "INSERT INTO ZABCDRECORD VALUES (1, 'Half', NULL, NULL, NULL, NULL);"
                                                "INSERT INTO ZABCDEMAILADDRESS VALUES (1, 'half@example.com');");
    test::writeFile(dir / "d.abcddb", "not a database");
    ASSERT_EQ(mkfifo((dir / "fifo.abcddb").c_str(), 0600), 0);  // would block an open

    ContactsBook book;
    // The result counts the stores that were read, not the cards: one of the seven, though it
    // gives four cards.
    EXPECT_EQ(book.load({first, noRecords, brokenRecords, brokenPhones, dir / "d.abcddb", dir / "missing.abcddb",
                         dir / "fifo.abcddb"}),
              1);
    std::vector<fs::path> unreadable;
    for (const auto& store : book.unreadable()) {
        unreadable.push_back(store.location);
        EXPECT_FALSE(store.reason.empty()) << store.location;
    }
    // The failed stores are listed in the order they were passed, which the indexes into
    // unreadable() below rely on.
    EXPECT_EQ(unreadable, (std::vector<fs::path>{noRecords, brokenRecords, brokenPhones, dir / "d.abcddb",
                                                 dir / "missing.abcddb", dir / "fifo.abcddb"}));
    EXPECT_EQ(book.unreadable()[0].reason, "no ZABCDRECORD table");
    EXPECT_NE(book.unreadable()[2].reason.find("ZFULLNUMBER"), std::string::npos) << book.unreadable()[2].reason;
    std::vector<std::string> names;
    for (const auto& card : book.cards()) names.push_back(card.name);
    // Record 3's first name of spaces wins over its organization, then trims to nothing.
    EXPECT_EQ(names, (std::vector<std::string>{"Ana López", "Nick", "Acme Inc", "Solo"}));
    EXPECT_EQ(book.cards()[0].thumbnail, (Bytes{0xFF, 0xD8, 0xFF, 0xE0}));  // leading 0x01 dropped
    EXPECT_EQ(book.cards()[1].thumbnail, (Bytes{0x01, 0x02, 0x03}));        // too short to drop
    // An empty image and a missing one stay distinct: x'' gives empty bytes and NULL gives no
    // value.
    EXPECT_EQ(book.cards()[2].thumbnail, Bytes{});
    EXPECT_EQ(book.cards()[3].thumbnail, std::nullopt);
    EXPECT_EQ(nameFor(book, "ANA@example.com"), "Ana López");
    EXPECT_EQ(nameFor(book, "(555) 0142"), "Nick");
    EXPECT_EQ(nameFor(book, "5550143"), std::nullopt);
}

// The email table and the organization, nickname and image columns may be missing, and the store
// still counts as read. The number is then found by its last nine digits, 600000000 out of
// 34600000000.
TEST(ContactsBook, LoadsWithoutOptionalColumnsAndTables) {
    TempDir dir;
    const fs::path path = dir / "AddressBook-v22.abcddb";
    fs::create_directories(dir.path());
    SQLiteDatabase::openCreating(path.string())
        ->execute("CREATE TABLE ZABCDRECORD (Z_PK INTEGER PRIMARY KEY, ZFIRSTNAME TEXT, ZLASTNAME TEXT);"
                  "CREATE TABLE ZABCDPHONENUMBER (ZOWNER INTEGER, ZFULLNUMBER TEXT);"
                  "INSERT INTO ZABCDRECORD VALUES (1, 'Mika', NULL);"
                  "INSERT INTO ZABCDPHONENUMBER VALUES (1, '+34 600 000 000');");
    ContactsBook book;
    EXPECT_EQ(book.load({path}), 1);
    ASSERT_EQ(book.cards().size(), 1u);
    EXPECT_EQ(book.cards()[0].thumbnail, std::nullopt);
    EXPECT_EQ(nameFor(book, "600000000"), "Mika");
}

TEST(ContactsBook, SystemContactsFallback) {
    ContactsBook book;
    EXPECT_FALSE(book.loadFromContactsFramework());  // no contacts service on this platform
    EXPECT_TRUE(book.isEmpty());
    // The organization is the name when both personal names are empty, and gives way to "Ana" when
    // one is there. The second contact has a number but no name at all, so two cards come from
    // three contacts.
    book.add(std::vector<SystemContacts::Contact>{
        {"", "", "Acme", {"5550100"}, {}, std::nullopt},
        {"", "", "", {"5550101"}, {}, std::nullopt},
        {"Ana", "", "Acme", {}, {"a@b.c"}, std::nullopt},
    });
    ASSERT_EQ(book.cards().size(), 2u);
    EXPECT_EQ(book.cards()[0].name, "Acme");
    EXPECT_EQ(book.cards()[1].name, "Ana");
}

}  // namespace
}  // namespace quirewell
