/*
 * Indexes contact cards by e-mail address and by phone digits, and finds the card for an address.
 * Address-book stores and the system's contacts both pass through add(), which trims the name,
 * builds the keys and appends the card. The maps hold positions in cards_, so cards must not be
 * removed or reordered. load() collects a store's rows before it adds them, so a read that fails
 * halfway leaves no cards behind.
 */
#include "core/store/ContactsBook.h"

#include <map>
#include <system_error>

#include "core/base/Utf8.h"
#include "core/intl/Unicode.h"
#include "core/store/StoreFile.h"

namespace quirewell {
namespace fs = std::filesystem;

namespace {

// Phone numbers with fewer digits are neither indexed nor looked up.
constexpr size_t minimumDigits = 5;
// Comparing the last nine digits bridges different prefixes: 12025550123 and 2025550123 share the
// tail 025550123.
constexpr size_t tailDigits = 9;

bool isASCII(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// Two empty parts give an empty string, which callers test before falling back to another name.
std::string joinedName(const std::string& first, const std::string& last) {
    if (first.empty()) return last;
    if (last.empty()) return first;
    return first + " " + last;
}

template <typename Row>
void eachRow(SQLiteDatabase& db, const std::string& sql, Row row) {
    Statement s = db.prepare(sql);
    while (s.step()) row(s);
}

}  // namespace

void ContactsBook::add(const std::string& name, const std::vector<std::string>& phones,
                       const std::vector<std::string>& emails, const std::optional<Bytes>& thumbnail) {
    std::string trimmed = Unicode::trimmingHorizontalSpace(name);
    if (trimmed.empty() || (phones.empty() && emails.empty())) return;
    // Taken before the push, so the id equals the card's position, which card() uses as an index.
    const auto id = static_cast<int64_t>(cards_.size());
    cards_.push_back(Card{id, std::move(trimmed), thumbnail});
    // Assignment replaces an earlier entry, so when two cards share an address the later one wins.
    // The same holds for whole phone numbers below.
    for (const std::string& email : emails) byEmail_[Unicode::trimmingHorizontalSpace(Unicode::lowercased(email))] = id;
    for (const std::string& phone : phones) {
        std::string key = digits(phone);
        // A short number is skipped, but the card stays and can be found by its other addresses.
        if (key.size() < minimumDigits) continue;
        if (key.size() >= tailDigits) {
            std::vector<int64_t>& ids = byPhoneTail_[key.substr(key.size() - tailDigits)];
            // Ids only grow, so comparing with the last one is enough to keep out duplicates.
            // Without it, a card that lists the same number twice would look ambiguous to card().
            if (ids.empty() || ids.back() != id) ids.push_back(id);
        }
        // The key is moved last because the tail is cut from it above.
        byPhone_[std::move(key)] = id;
    }
}

const ContactsBook::Card* ContactsBook::card(const std::string& address) const {
    if (address.find('@') != std::string::npos) {
        auto it = byEmail_.find(Unicode::lowercased(address));
        return it == byEmail_.end() ? nullptr : &cards_[static_cast<size_t>(it->second)];
    }
    const std::string key = digits(address);
    if (key.size() < minimumDigits) return nullptr;
    // A match on all digits comes first and is accepted even when several cards share the tail.
    if (auto it = byPhone_.find(key); it != byPhone_.end()) return &cards_[static_cast<size_t>(it->second)];
    if (key.size() < tailDigits) return nullptr;
    auto it = byPhoneTail_.find(key.substr(key.size() - tailDigits));
    // A tail shared by two or more cards names nobody, since a choice between them would be a
    // guess.
    if (it == byPhoneTail_.end() || it->second.size() != 1) return nullptr;
    return &cards_[static_cast<size_t>(it->second.front())];
}

std::string ContactsBook::digits(const std::string& text) {
    std::string out;
    // ASCII text can be filtered byte by byte, without splitting it into graphemes.
    if (isASCII(text)) {
        for (char c : text)
            if (c >= '0' && c <= '9') out += c;
        return out;
    }
    // A digit carrying a combining mark is one character that is not ASCII.
    for (const std::string& character : Unicode::graphemes(text))
        if (character.size() == 1 && character[0] >= '0' && character[0] <= '9') out += character;
    return out;
}

int ContactsBook::load(const std::vector<fs::path>& databases) {
    int count = 0;
    for (const fs::path& location : databases) {
        locations_.push_back(location);
        // Filled inside the try block and added after it, which is what makes a store count whole
        // or not at all.
        std::vector<PendingCard> read;
        try {
            std::unique_ptr<SQLiteDatabase> db = StoreFile::openReadOnly(location);
            const std::set<std::string> tables = db->tables();
            if (!tables.count("ZABCDRECORD")) {
                unreadable_.push_back({location, "no ZABCDRECORD table"});
                continue;
            }
            read = readStore(*db, tables);
        } catch (const SQLiteDatabase::Failure& failure) {
            unreadable_.push_back({location, failure.description()});
            continue;
        }
        ++count;
        for (PendingCard& card : read) add(card.name, card.phones, card.emails, card.thumbnail);
    }
    return count;
}

std::vector<ContactsBook::PendingCard> ContactsBook::readStore(SQLiteDatabase& db,
                                                               const std::set<std::string>& tables) {
    const std::set<std::string> columns = db.columns("ZABCDRECORD");
    std::vector<PendingCard> cards;
    std::unordered_map<int64_t, std::vector<std::string>> phones, emails;
    // A missing table leaves the lists empty instead of failing. NULL values are skipped, so an
    // owner with nothing else gets no list.
    const auto readLists = [&](const char* table, const char* sql, auto& lists) {
        if (!tables.count(table)) return;
        eachRow(db, sql, [&](const Statement& s) {
            if (auto value = s.string(1)) lists[s.int64(0)].push_back(std::move(*value));
        });
    };
    readLists("ZABCDPHONENUMBER", "SELECT ZOWNER, ZFULLNUMBER FROM ZABCDPHONENUMBER", phones);
    readLists("ZABCDEMAILADDRESS", "SELECT ZOWNER, ZADDRESS FROM ZABCDEMAILADDRESS", emails);

    // A missing column is selected as NULL, which keeps the positions fixed: 0 is the key, 1 to 4
    // the names and 5 the thumbnail.
    std::string sql = "SELECT Z_PK, ";
    for (const char* name : {"ZFIRSTNAME", "ZLASTNAME", "ZORGANIZATION", "ZNICKNAME"})
        sql += (columns.count(name) ? std::string(name) : std::string("NULL")) + ", ";
    sql += columns.count("ZTHUMBNAILIMAGEDATA") ? "ZTHUMBNAILIMAGEDATA" : "NULL";
    sql += "\nFROM ZABCDRECORD";

    eachRow(db, sql, [&](const Statement& s) {
        const int64_t key = s.int64(0);
        const auto phoneList = phones.find(key);
        const auto emailList = emails.find(key);
        // Without a phone or e-mail list add() would refuse the card, so its name and thumbnail
        // are not read.
        if (phoneList == phones.end() && emailList == emails.end()) return;
        // Emptiness is judged on the stored values: a first name of spaces
        // wins over the organization and is trimmed away when the card is added.
        std::string name = joinedName(s.string(1).value_or(""), s.string(2).value_or(""));
        // The organization stands in for a missing personal name, and the nickname for a missing
        // organization.
        if (name.empty()) name = s.string(3).value_or("");
        if (name.empty()) name = s.string(4).value_or("");
        std::optional<Bytes> thumbnail = s.data(5);
        // A leading 0x01 is dropped from data of four bytes or more, so five bytes become four;
        // shorter data is kept as it is.
        if (thumbnail && thumbnail->size() >= 4 && thumbnail->front() == 0x01) thumbnail->erase(thumbnail->begin());
        cards.push_back({std::move(name), phoneList == phones.end() ? std::vector<std::string>{} : phoneList->second,
                         emailList == emails.end() ? std::vector<std::string>{} : emailList->second,
                         std::move(thumbnail)});
    });
    return cards;
}

bool ContactsBook::loadFromContactsFramework() {
    std::optional<std::vector<SystemContacts::Contact>> contacts = SystemContacts::fetchAll();
    // No value means failure; an empty list is a success that adds nothing.
    if (!contacts) return false;
    add(*contacts);
    return true;
}

void ContactsBook::add(const std::vector<SystemContacts::Contact>& contacts) {
    for (const SystemContacts::Contact& contact : contacts) {
        std::string name = joinedName(contact.givenName, contact.familyName);
        if (name.empty()) name = contact.organizationName;
        add(name, contact.phones, contact.emails, contact.thumbnail);
    }
}

}  // namespace quirewell
