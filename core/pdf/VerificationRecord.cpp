/*
 * Turns an export's record into the prefixed text kept in the PDF, and back. Going out, json()
 * builds the object and encoded() puts the prefix before its Base64. Coming back, decode() finds
 * the prefix, cuts out the payload and hands its bytes to fromJson(). A value that cannot be
 * written, a required member that is missing or a member of the wrong type gives no result at all,
 * not a partial one.
 */
#include "core/pdf/VerificationRecord.h"

#include <cmath>

#include "core/base/Base64.h"
#include "core/base/Utf8.h"
#include "core/base/Whitespace.h"

namespace quirewell {
namespace {

using CanonicalJson::Value;

// Milliseconds since 1970. Floating-point noise of the epoch shift is not
// written as a fraction: a date within a microsecond of a whole millisecond is
// that millisecond.
Value dateValue(const Date& date) {
    const double ms = date.unixSeconds() * 1000.0;
    // A product of 1700000000123.0002 is written as 1700000000123, while 1700000000123.5 stays a
    // fraction. The bound of 9.2e18 lies just under the largest int64_t, about 9.22e18, so the
    // cast cannot overflow.
    const double whole = std::round(ms);
    if (std::isfinite(ms) && std::fabs(ms - whole) < 1e-3 && std::fabs(whole) < 9.2e18)
        return Value(static_cast<int64_t>(whole));
    // A non-finite date ends here too, and then json() gives none.
    return Value(ms);
}

std::optional<Date> dateFrom(const Value& value) {
    return Date::fromUnixSeconds(value.asDouble() / 1000.0);
}

std::optional<int64_t> integerMember(const Value& object, const char* name) {
    const Value* member = object.find(name);
    if (!member || !member->isNumber()) return std::nullopt;
    return member->exactInteger();
}

// Absent member or null: no date; a number: the date; anything else: a fault.
bool optionalDateMember(const Value& object, const char* name, std::optional<Date>& out) {
    // `out` is written only for a number, so an absent or null date leaves the record's field
    // empty.
    const Value* member = object.find(name);
    if (!member || member->isNull()) return true;
    if (!member->isNumber()) return false;
    out = dateFrom(*member);
    return true;
}

// The text after the prefix up to white space, a comma or the end.
std::string_view payloadAfter(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        size_t next = i;
        const char32_t c = Utf8::decodeOne(text, next);
        // Ill-formed bytes stay in the payload and fail its decoding.
        if (c == U',' || isUnicodeWhitespace(c)) break;
        i = next;
    }
    return text.substr(0, i);
}

}  // namespace

std::optional<std::string> VerificationRecord::json() const {
    CanonicalJson::Object object;
    object["version"] = Value(version);
    CanonicalJson::Array chatList(chats.begin(), chats.end());
    object["chats"] = Value(std::move(chatList));
    // Absent dates, an absent renderer and empty facts leave no member behind, and fromJson()
    // reads the gap as the same empty state.
    if (start) object["start"] = dateValue(*start);
    if (end) object["end"] = dateValue(*end);
    object["options"] = options;
    CanonicalJson::Object nameMap;
    for (const auto& [address, name] : names) nameMap[address] = Value(name);
    object["names"] = Value(std::move(nameMap));
    object["fingerprint"] = Value(fingerprint);
    object["messages"] = Value(messages);
    object["pages"] = Value(pages);
    if (renderer) object["renderer"] = Value(*renderer);
    if (!facts.empty()) {
        CanonicalJson::Object factMap;
        for (const auto& [kind, digest] : facts) factMap[kind] = Value(digest);
        object["facts"] = Value(std::move(factMap));
    }
    return CanonicalJson::write(Value(std::move(object)), {.escapeSolidus = true});
}

std::optional<std::string> VerificationRecord::encoded() const {
    const auto text = json();
    if (!text) return std::nullopt;
    return std::string(prefix) + Base64::encodeUrlSafeUnpadded(*text);
}

std::optional<VerificationRecord> VerificationRecord::decode(std::string_view text) {
    // Only the first prefix counts: if its payload fails, a later one in the same text is not
    // tried.
    const size_t found = text.find(prefix);
    if (found == std::string_view::npos) return std::nullopt;
    std::string payload(payloadAfter(text.substr(found + prefix.size())));
    // The strict decoder is given the standard alphabet with padding, and the stored text has
    // neither. So - and _ go back to + and /, and a payload of 10 characters gains two = to reach
    // 12.
    for (char& c : payload) {
        if (c == '-') c = '+';
        else if (c == '_') c = '/';
    }
    while (payload.size() % 4 != 0) payload += '=';
    const auto bytes = Base64::decodeStrict(payload);
    if (!bytes) return std::nullopt;
    return fromJson(*bytes);
}

std::optional<VerificationRecord> VerificationRecord::fromJson(std::string_view json) {
    const auto parsed = CanonicalJson::parse(json);
    if (!parsed || !parsed->isObject()) return std::nullopt;
    const Value& object = *parsed;
    VerificationRecord record;

    const auto version = integerMember(object, "version");
    const auto messages = integerMember(object, "messages");
    const auto pages = integerMember(object, "pages");
    if (!version || !messages || !pages) return std::nullopt;
    record.version = *version;
    record.messages = *messages;
    record.pages = *pages;

    // An empty list passes, but one element that is not a string refuses the whole record.
    const Value* chats = object.find("chats");
    if (!chats || !chats->isArray()) return std::nullopt;
    for (const Value& chat : chats->asArray()) {
        if (!chat.isString()) return std::nullopt;
        record.chats.push_back(chat.asString());
    }

    if (!optionalDateMember(object, "start", record.start) || !optionalDateMember(object, "end", record.end))
        return std::nullopt;

    const Value* options = object.find("options");
    if (!options || !options->isObject()) return std::nullopt;
    // Only its being an object is tested here. Whether its members make valid options shows when
    // the verifier reads them with ExportOptions::fromJSON.
    record.options = *options;

    const Value* names = object.find("names");
    if (!names || !names->isObject()) return std::nullopt;
    for (const auto& [address, name] : names->asObject()) {
        if (!name.isString()) return std::nullopt;
        record.names[address] = name.asString();
    }

    const Value* fingerprint = object.find("fingerprint");
    if (!fingerprint || !fingerprint->isString()) return std::nullopt;
    record.fingerprint = fingerprint->asString();

    // Absent and null read alike, so records made before the renderer or the facts were kept still
    // decode. A wrong type is refused, not dropped.
    if (const Value* renderer = object.find("renderer"); renderer && !renderer->isNull()) {
        if (!renderer->isString()) return std::nullopt;
        record.renderer = renderer->asString();
    }
    if (const Value* facts = object.find("facts"); facts && !facts->isNull()) {
        if (!facts->isObject()) return std::nullopt;
        for (const auto& [kind, digest] : facts->asObject()) {
            if (!digest.isString()) return std::nullopt;
            record.facts[kind] = digest.asString();
        }
    }
    return record;
}

}  // namespace quirewell
