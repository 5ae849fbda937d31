/*
 * Turns the bytes of a message's summary property list into its earlier versions and its retracted
 * part numbers. fromData parses the list once and passes the "ec" and "rp" entries to one reader
 * each. Both readers skip entries of an unexpected type instead of failing, so a partly odd list
 * still gives what can be read.
 */
#include "core/store/SummaryInfo.h"

#include <algorithm>
#include <charconv>

#include "core/base/Numeric.h"
#include "core/store/AppleTime.h"
#include "core/store/AttributedBody.h"
#include "core/store/PropertyList.h"

namespace quirewell {
namespace {

namespace plist = PropertyList;

// A part key counts as the integer it spells ("+" or "-", then digits); any other key as 0.
int64_t partNumber(std::string_view key) {
    std::string_view digits = key;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    // A sign alone, a blank or any other character makes the key 0: "+12" is 12, while "12a" is 0.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    // Accumulate negatively so that the smallest 64-bit value still parses.
    int64_t value = 0;
    // For "12" the value goes 0, -1, -12 and is negated at the end; a key too large for 64 bits
    // counts as 0.
    for (const char c : digits) {
        const auto times = Numeric::multiply<int64_t>(value, 10);
        const auto next = times ? Numeric::add<int64_t>(*times, -(c - '0')) : std::nullopt;
        if (!next) return 0;
        value = *next;
    }
    if (negative) return value;
    // The smallest value has no positive counterpart, so "9223372036854775808" without a minus
    // gives 0.
    return value == INT64_MIN ? 0 : -value;
}

// A number as a 64-bit integer: integers as they are, reals cut toward zero, booleans 0 or 1.
std::optional<int64_t> numberValue(const plist::Value& value) {
    if (const auto* integer = value.as<int64_t>()) return *integer;
    if (const auto* real = value.as<double>()) return Numeric::truncateTo<int64_t>(*real);
    if (const auto* flag = value.as<bool>()) return *flag ? 1 : 0;
    return std::nullopt;
}

// The text is either a plain string or data holding an attributed body. Anything else gives an
// empty string, so the version itself is still listed.
std::string versionText(const plist::Value* value) {
    if (!value) return {};
    if (const auto* text = value->as<std::string>()) return *text;
    const auto* data = value->as<plist::Data>();
    if (!data) return {};
    const auto body = AttributedBody::fromData(data->bytes);
    return body ? body->plainText() : std::string();
}

std::optional<Date> versionDate(const plist::Value* value) {
    if (!value) return std::nullopt;
    if (const auto* date = value->as<Date>()) return *date;
    if (value->as<std::string>()) return std::nullopt;
    if (const auto raw = numberValue(*value)) return AppleTime::date(*raw);
    return std::nullopt;
}

std::vector<EditVersion> readVersions(const plist::Value* history) {
    std::vector<EditVersion> versions;
    const auto* parts = history ? history->as<plist::Dictionary>() : nullptr;
    if (!parts) return versions;
    // The pointers refer into the parsed property list, which fromData keeps alive until the
    // readers are done.
    std::vector<std::pair<int64_t, const plist::Value*>> ordered;
    for (const auto& [key, value] : *parts) ordered.emplace_back(partNumber(key), &value);
    // Sorting by number puts part "10" after part "2"; the stable sort leaves keys of equal
    // number, such as several malformed ones counted as 0, in the dictionary's order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [part, value] : ordered) {
        const auto* list = value->as<plist::Array>();
        if (!list) continue;
        for (const plist::Value& element : *list) {
            if (!element.as<plist::Dictionary>()) continue;
            versions.push_back({versionText(element.find("t")), versionDate(element.find("d"))});
        }
    }
    return versions;
}

// Elements that are not numbers are skipped, and repeated numbers are kept.
std::vector<int64_t> readRetracted(const plist::Value* parts) {
    std::vector<int64_t> out;
    const auto* list = parts ? parts->as<plist::Array>() : nullptr;
    if (!list) return out;
    for (const plist::Value& element : *list)
        if (const auto number = numberValue(element)) out.push_back(*number);
    return out;
}

}  // namespace

std::optional<SummaryInfo> SummaryInfo::fromData(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    const auto top = plist::parseBinary(bytes);
    if (!top || !top->as<plist::Dictionary>()) return std::nullopt;
    return SummaryInfo{readVersions(top->find("ec")), readRetracted(top->find("rp"))};
}

}  // namespace quirewell
