#pragma once
// ContactsBook names the people behind the store's handles: it maps a phone
// number or an e-mail address to a contact card. It is filled from the
// address-book stores (read-only) and, as a fallback, from the system's
// contacts service, and only ever grows.
//
// Thread safety: none; filled and read on one serial queue.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/store/SQLiteDatabase.h"
#include "core/store/SystemContacts.h"

namespace quirewell {

class ContactsBook {
public:
    struct Card {
        int64_t id = 0;    // position in cards()
        std::string name;  // trimmed, never empty
        std::optional<Bytes> thumbnail;
        bool operator==(const Card&) const = default;
    };

    ContactsBook() = default;

    const std::vector<Card>& cards() const { return cards_; }
    bool isEmpty() const { return cards_.empty(); }

    // Adds at most one card: none for a blank name or when there is neither a
    // phone number nor an e-mail address.
    void add(const std::string& name, const std::vector<std::string>& phones, const std::vector<std::string>& emails,
             const std::optional<Bytes>& thumbnail);

    // The card for a handle's address, or null. The pointer stays valid until
    // the next addition.
    const Card* card(const std::string& address) const;

    // The ASCII digits of the text, in order.
    static std::string digits(const std::string& text);

    // Adds the cards of each store, each store whole or not at all; returns
    // how many stores were read. A store not read is listed in unreadable().
    int load(const std::vector<std::filesystem::path>& databases);

    struct Unreadable {
        std::filesystem::path location;
        std::string reason;
        bool operator==(const Unreadable&) const = default;
    };
    // The stores `load` was given and could not read, each with why.
    const std::vector<Unreadable>& unreadable() const { return unreadable_; }
    // Every store `load` was given, read or not.
    const std::vector<std::filesystem::path>& storeLocations() const { return locations_; }

    // Adds the cards of the system's contacts service; false when the service
    // is not available, refused access or failed.
    bool loadFromContactsFramework();
    // Adds contacts gathered from the system's contacts service, in order.
    void add(const std::vector<SystemContacts::Contact>& contacts);

private:
    struct PendingCard {
        std::string name;
        std::vector<std::string> phones, emails;
        std::optional<Bytes> thumbnail;
    };
    // Every card of one store; throws SQLiteDatabase::Failure on any failed read.
    static std::vector<PendingCard> readStore(SQLiteDatabase& db, const std::set<std::string>& tables);

    std::vector<Card> cards_;
    std::vector<std::filesystem::path> locations_;
    std::vector<Unreadable> unreadable_;
    std::unordered_map<std::string, int64_t> byEmail_;
    std::unordered_map<std::string, int64_t> byPhone_;
    // Card ids in ascending order, each once.
    std::unordered_map<std::string, std::vector<int64_t>> byPhoneTail_;
};

}  // namespace quirewell
