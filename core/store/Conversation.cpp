/*
 * Gives participants and conversations their display text, and defines equality and hashing for
 * them and for date ranges. Text compares by canonical equivalence and is hashed in its NFC form,
 * so equal values hash alike, as unordered containers require. A field may enter a hash only if
 * operator== compares it too. Titles use the group name or the participants, with the connecting
 * words taken from ExportText.
 */
#include "core/store/Conversation.h"

#include "core/text/ExportText.h"
#include "core/intl/Unicode.h"

namespace quirewell {

bool canonicallyEqual(const std::string& a, const std::string& b) { return Unicode::canonicallyEqual(a, b); }

bool canonicallyEqual(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // Absent text equals absent text but not an empty string.
    if (a.has_value() != b.has_value()) return false;
    return !a || canonicallyEqual(*a, *b);
}

// Normalizing first gives an accented letter the same hash whether it is stored as one code point
// or as a letter plus a combining mark.
size_t canonicalHash(const std::string& text) { return std::hash<std::string>()(Unicode::nfc(text)); }

size_t canonicalHash(const std::optional<std::string>& text) {
    // The constant makes this differ from the plain overload for the same text, so the two must
    // not be mixed for one field.
    return text ? canonicalHash(*text) ^ 0x5bd1e995 : 0;
}

size_t hashOf(const std::optional<Date>& date) { return date ? std::hash<double>()(date->seconds) ^ 0x27d4eb2d : 0; }

// MARK: Participant

std::string Participant::displayName() const { return name ? *name : format(address); }

// Formats numbers that start with +1 and hold 11 numeric characters, and returns other addresses
// unchanged. +12025550123 becomes +1 (202) 555-0123; separators already present are dropped.
std::string Participant::format(const std::string& address) {
    if (!address.starts_with("+1")) return address;
    std::vector<std::string> numeric;
    for (std::string& character : Unicode::graphemes(address))
        if (Unicode::isNumeric(Unicode::firstScalar(character))) numeric.push_back(std::move(character));
    if (numeric.size() != 11) return address;
    // Positions count from 1 and include both ends. Position 1 is the country code, which the
    // result spells out itself.
    const auto join = [&](size_t from, size_t to) {
        std::string out;
        for (size_t i = from; i <= to; ++i) out += numeric[i - 1];
        return out;
    };
    return "+1 (" + join(2, 4) + ") " + join(5, 7) + "-" + join(8, 11);
}

// Takes the first character of up to two pieces split at spaces and hyphens: "Anna-Maria Lopez"
// gives "AM". A piece that does not begin with a letter is passed over, so "(Bob) Lee" gives "L".
std::string Participant::initials() const {
    if (!name || name->empty()) return {};
    std::string initials;
    int taken = 0;
    size_t start = 0;
    while (start <= name->size() && taken < 2) {
        size_t end = name->find_first_of(" -", start);
        if (end == std::string::npos) end = name->size();
        const std::string_view piece = std::string_view(*name).substr(start, end - start);
        if (!piece.empty() && Unicode::isAlphabetic(Unicode::firstScalar(piece))) {
            // Takes the whole grapheme, so a combining accent stays with its letter.
            initials += Unicode::graphemes(piece).front();
            ++taken;
        }
        // After the last piece this passes the end of the name and stops the loop. After a
        // trailing separator it equals the size, which substr accepts and which yields an empty
        // piece.
        start = end + 1;
    }
    return Unicode::uppercased(initials);
}

bool Participant::operator==(const Participant& other) const {
    return canonicallyEqual(address, other.address) && canonicallyEqual(name, other.name);
}

// MARK: Conversation

namespace {

// A participant's first name for a title of several: the name's first
// space-separated piece, or the whole name when it has none.
std::string shortName(const Participant& participant) {
    if (!participant.name) return Participant::format(participant.address);
    const std::string& name = *participant.name;
    const size_t start = name.find_first_not_of(' ');
    // A name of spaces alone, or an empty one, is returned as it stands.
    if (start == std::string::npos) return name;
    // With no later space, find gives npos and substr stops at the end of the name. For " Ana
    // Maria" the start is 1 and the length 3, giving "Ana".
    return name.substr(start, name.find(' ', start) - start);
}

}  // namespace

std::string Conversation::title(const ExportText& words) const {
    // An empty group name counts as none, and the title falls back to the participants.
    if (groupName && !groupName->empty()) return *groupName;
    if (participants.empty()) return std::string(words.text(ExportText::Key::unknown));
    if (participants.size() == 1) return participants.front().displayName();
    std::vector<std::string> names;
    for (const Participant& participant : participants) names.push_back(shortName(participant));
    // Up to three people are listed by name. From four on, two are named and the rest counted, so
    // five people give two names and the number 3.
    if (names.size() <= 3) return words.list(names);
    return words.fill(ExportText::Key::titleMany,
                      {names[0], names[1], words.number(static_cast<int64_t>(participants.size()) - 2)});
}

std::string Conversation::heading(const ExportText& words) const {
    // Must stay the same test as in title(), or the wording would not fit the name it introduces.
    const bool named = groupName && !groupName->empty();
    return words(named ? ExportText::Key::messagesIn : ExportText::Key::messagesWith, title(words));
}

bool Conversation::operator==(const Conversation& other) const {
    const auto textsEqual = [](const std::vector<std::string>& a, const std::vector<std::string>& b) {
        // The sizes must match before the loop indexes both lists. Order counts: the same texts in
        // another order are not equal.
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!canonicallyEqual(a[i], b[i])) return false;
        return true;
    };
    return canonicallyEqual(id, other.id) && chatIDs == other.chatIDs && textsEqual(chatGUIDs, other.chatGUIDs) &&
           canonicallyEqual(groupName, other.groupName) && participants == other.participants &&
           isGroup == other.isGroup && messageCount == other.messageCount && firstDate == other.firstDate &&
           lastDate == other.lastDate && canonicallyEqual(lastSnippet, other.lastSnippet) &&
           textsEqual(services, other.services);
}

// MARK: DateRange

const DateRange& DateRange::all() {
    // Both ends are unset, so contains() accepts every date. The static gives callers a reference
    // that outlives the call.
    static const DateRange range;
    return range;
}

}  // namespace quirewell

size_t std::hash<quirewell::Participant>::operator()(const quirewell::Participant& p) const {
    size_t seed = quirewell::canonicalHash(p.address);
    quirewell::hashCombine(seed, quirewell::canonicalHash(p.name));
    return seed;
}

size_t std::hash<quirewell::Conversation>::operator()(const quirewell::Conversation& c) const {
    using namespace quirewell;
    // Values are mixed in sequence, so the order of list elements affects the hash just as it
    // affects equality.
    size_t seed = canonicalHash(c.id);
    for (int64_t id : c.chatIDs) hashCombine(seed, std::hash<int64_t>()(id));
    for (const std::string& guid : c.chatGUIDs) hashCombine(seed, canonicalHash(guid));
    hashCombine(seed, canonicalHash(c.groupName));
    for (const Participant& p : c.participants) hashCombine(seed, std::hash<Participant>()(p));
    hashCombine(seed, c.isGroup);
    hashCombine(seed, std::hash<int64_t>()(c.messageCount));
    hashCombine(seed, hashOf(c.firstDate));
    hashCombine(seed, hashOf(c.lastDate));
    hashCombine(seed, canonicalHash(c.lastSnippet));
    for (const std::string& service : c.services) hashCombine(seed, canonicalHash(service));
    return seed;
}

size_t std::hash<quirewell::DateRange>::operator()(const quirewell::DateRange& r) const {
    size_t seed = quirewell::hashOf(r.start);
    quirewell::hashCombine(seed, quirewell::hashOf(r.end));
    return seed;
}
