#pragma once
// Participant, Conversation and DateRange: small shared values with the
// display rules every screen and export uses.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Date.h"

namespace quirewell {

class ExportText;

struct Participant {
    std::string address;              // phone number or e-mail address, as stored
    std::optional<std::string> name;  // contact or recorded name

    std::string displayName() const;
    std::string initials() const;
    static std::string format(const std::string& address);

    bool operator==(const Participant& other) const;
};

struct Conversation {
    std::string id;  // "group:", "person:" or "chat:" + key
    std::vector<int64_t> chatIDs;
    std::vector<std::string> chatGUIDs;
    std::optional<std::string> groupName;
    std::vector<Participant> participants;
    bool isGroup = false;
    int64_t messageCount = 0;
    std::optional<Date> firstDate;
    std::optional<Date> lastDate;
    std::string lastSnippet;
    std::vector<std::string> services;

    // The title in the given words.
    std::string title(const ExportText& words) const;
    // "Messages with Ana", or "Messages in Weekend Hiking" for a named group.
    std::string heading(const ExportText& words) const;

    bool operator==(const Conversation& other) const;
};

struct DateRange {
    std::optional<Date> start;  // inclusive
    std::optional<Date> end;    // inclusive

    static const DateRange& all();
    bool isAll() const { return !start && !end; }
    bool contains(Date date) const { return (!start || date >= *start) && (!end || date <= *end); }
    bool operator==(const DateRange& other) const = default;
};

// Text equality of the model: canonical equivalence (NFC forms compared).
bool canonicallyEqual(const std::string& a, const std::string& b);
bool canonicallyEqual(const std::optional<std::string>& a, const std::optional<std::string>& b);

// Hashing that agrees with canonical equivalence, and the pieces the model's
// hashes are made of.
size_t canonicalHash(const std::string& text);
size_t canonicalHash(const std::optional<std::string>& text);
inline void hashCombine(size_t& seed, size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }
size_t hashOf(const std::optional<Date>& date);

}  // namespace quirewell

template <>
struct std::hash<quirewell::Participant> {
    size_t operator()(const quirewell::Participant& p) const;
};
template <>
struct std::hash<quirewell::Conversation> {
    size_t operator()(const quirewell::Conversation& c) const;
};
template <>
struct std::hash<quirewell::DateRange> {
    size_t operator()(const quirewell::DateRange& r) const;
};
