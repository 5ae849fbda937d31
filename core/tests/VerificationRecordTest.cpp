/*
 * These tests fix how a VerificationRecord becomes a string and is read back: canonical JSON, then
 * unpadded URL-safe Base64 behind a fixed prefix. sample and sampleJson are the same record as an
 * object and as its exact text, so a change to one needs the same change to the other. stringFor
 * and edited make strings from other JSON, which lets the tests feed decode records that the
 * writer would not produce.
 */
#include <gtest/gtest.h>

#include <limits>

#include <set>

#include "core/base/Base64.h"
#include "core/pdf/VerificationRecord.h"

namespace quirewell {
namespace {

using CanonicalJson::Object;
using CanonicalJson::Value;

// The values are chosen to exercise the writer: slashes and quotes need escapes, and the names and
// options stand here in another order than in the JSON. The end, renderer and facts stay unset and
// must not appear there at all.
VerificationRecord sample() {
    VerificationRecord record;
    record.chats = {"iMessage;-;+15555550123", "SMS;-;a/b"};
    record.start = Date::fromUnixSeconds(1700000000);
    record.options = *CanonicalJson::parse(
        R"({"timeZoneID":"America/Sao_Paulo","layout":"record","exportedAt":1700000000123})");
    record.names = {{"b@example.com", "Bo/Bo"}, {"+15555550123", "Ana \"A\" Lima"}};
    record.fingerprint = std::string(64, 'f');
    record.messages = 12;
    record.pages = 3;
    return record;
}

// Members are sorted by key at every level, no white space is written and each slash is escaped.
// Times are milliseconds, so 1700000000 seconds becomes 1700000000000.
const std::string sampleJson =
    R"({"chats":["iMessage;-;+15555550123","SMS;-;a\/b"],"fingerprint":")" + std::string(64, 'f') +
    R"(","messages":12,"names":{"+15555550123":"Ana \"A\" Lima","b@example.com":"Bo\/Bo"},)"
    R"("options":{"exportedAt":1700000000123,"layout":"record","timeZoneID":"America\/Sao_Paulo"},)"
    R"("pages":3,"start":1700000000000,"version":1})";

std::string stringFor(const std::string& json) {
    return std::string(VerificationRecord::prefix) + Base64::encodeUrlSafeUnpadded(json);
}

// The sample's JSON with one member replaced (or removed when `value` is absent).
std::string edited(const std::string& member, std::optional<std::string> value) {
    // Erasing first makes a missing value mean a missing member. The new value is itself JSON
    // text: 2 becomes a number, while a string has to bring its own quotes.
    Value object = *CanonicalJson::parse(sampleJson);
    object.asObject().erase(member);
    if (value) object.asObject()[member] = *CanonicalJson::parse(*value);
    // Solidus escaping keeps the rest of the text as sampleJson has it, so only the edited member
    // differs.
    return stringFor(*CanonicalJson::write(object, {.escapeSolidus = true}));
}

TEST(VerificationRecord, WritesTheJsonByteForByte) {
    EXPECT_EQ(sample().json(), sampleJson);
    EXPECT_EQ(sample().encoded(), stringFor(sampleJson));
    ASSERT_TRUE(sample().encoded());
    // The string has to survive in a keyword list, which is split at commas and trimmed, so
    // neither a comma nor white space may occur in it.
    EXPECT_EQ(sample().encoded()->find_first_of("+/=, \t\n"), std::string::npos);
}

// A record whose JSON cannot be written gives no verification string at all,
// never the bare prefix a verifier would read as a damaged export.
TEST(VerificationRecord, AnUnwritableRecordEncodesToNothing) {
    VerificationRecord record = sample();
    // JSON has no form for NaN, so json() gives nothing and encoded() must pass that on.
    record.options = CanonicalJson::Value(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(record.json());
    EXPECT_FALSE(record.encoded());
}

TEST(VerificationRecord, RoundTrips) {
    // Different lengths leave 0, 2 and 3 characters over a multiple of four.
    std::set<size_t> remainders;
    // Each further letter makes the JSON one byte longer, so the three lengths cover every
    // remainder modulo three. Unpadded Base64 then leaves 0, 2 or 3 characters; 1 can't occur, as
    // six bits don't make a byte.
    for (const std::string fingerprint : {"a", "ab", "abc"}) {
        VerificationRecord record = sample();
        record.fingerprint = fingerprint;
        record.end = Date::fromUnixSeconds(1700086399);
        const std::string encoded = record.encoded().value();
        remainders.insert((encoded.size() - VerificationRecord::prefix.size()) % 4);
        EXPECT_EQ(VerificationRecord::decode(encoded), record) << fingerprint;
    }
    EXPECT_EQ(remainders, (std::set<size_t>{0, 2, 3}));

    VerificationRecord open = sample();
    open.start.reset();
    // An unset date is left out of the JSON and not written as null, though decode accepts null as
    // well.
    EXPECT_EQ(open.json()->find("\"start\""), std::string::npos);
    EXPECT_EQ(VerificationRecord::decode(open.encoded().value()), open);
}

TEST(VerificationRecord, KeepsTheRendererAndPrintedFactsWhereWritten) {
    VerificationRecord record = sample();
    record.renderer = "cairo 1.16.0, pango 1.50.12, harfbuzz 6.0.0, fonts 0123456789abcdef";
    record.facts = {{"participants", "aa"}, {"readTimes", "bb"}};
    const std::string json = record.json().value();
    EXPECT_NE(json.find(R"("facts":{"participants":"aa","readTimes":"bb"})"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("renderer":"cairo 1.16.0)"), std::string::npos) << json;
    EXPECT_EQ(VerificationRecord::decode(record.encoded().value()), record);

    // Records written before either was kept read as they did.
    const auto older = VerificationRecord::decode(stringFor(sampleJson));
    ASSERT_TRUE(older);
    EXPECT_FALSE(older->renderer);
    EXPECT_TRUE(older->facts.empty());
    // These members may be absent, but one that is present with the wrong type makes the whole
    // record unreadable; it is not skipped.
    for (const auto& [member, value] : std::vector<std::pair<std::string, std::string>>{
             {"renderer", "3"}, {"facts", "[]"}, {"facts", R"({"readTimes":1})"}})
        EXPECT_FALSE(VerificationRecord::decode(edited(member, value))) << member << " " << value;
}

TEST(VerificationRecord, FindsAndDecodesStrictly) {
    const std::string good = sample().encoded().value();
    const std::string prefix(VerificationRecord::prefix);
    // decode accepts the standard Base64 alphabet as well as the URL-safe one, with or without its
    // fill characters.
    const std::string standard = prefix + Base64::encode(sampleJson);
    std::string unpaddedStandard = standard;
    while (unpaddedStandard.back() == '=') unpaddedStandard.pop_back();
    // The first prefix in the text decides, and its data runs up to a comma or white space: a
    // sound record after a damaged one is not looked for. The prefix must match in case. Unknown
    // members and a higher version number are accepted, while a known member of the wrong type is
    // refused.
    const struct {
        const char* what;
        std::string text;
        bool decodes;
    } cases[] = {
        {"alone", good, true},
        {"after other words", "messages export " + good, true},
        {"before a comma", good + ",other", true},
        {"before a space", good + " other", true},
        {"before a tab", good + "\tother", true},
        {"before a line break", good + "\nother", true},
        {"before a no-break space", good + "\u00A0other", true},
        {"standard alphabet with fill", standard, true},
        {"standard alphabet without fill", unpaddedStandard, true},
        {"no prefix", "nothing here", false},
        {"prefix alone", prefix, false},
        {"prefix and a space", prefix + " " + good.substr(prefix.size()), false},
        {"prefix and a comma", prefix + "," + good.substr(prefix.size()), false},
        {"capital letters", "QUIREWELL-VERIFY:" + good.substr(prefix.size()), false},
        {"capital first letter", "Q" + good.substr(1), false},
        {"first of two is sound", good + " " + stringFor("{}"), true},
        {"first of two is damaged", prefix + "!!!! " + good, false},
        {"one character over a multiple of four", prefix + "eyJhIjox" + "A", false},
        {"character outside the alphabet", good.substr(0, 30) + "." + good.substr(31), false},
        {"not JSON", stringFor("not json"), false},
        {"not an object", stringFor("[1,2]"), false},
        {"start null", edited("start", "null"), true},
        {"extra member", edited("colour", R"("blue")"), true},
        {"version 2", edited("version", "2"), true},
        {"version as text", edited("version", R"("1")"), false},
        {"messages with a fraction", edited("messages", "1.5"), false},
        {"chats not strings", edited("chats", "[1]"), false},
        {"names not strings", edited("names", R"({"a":1})"), false},
        {"start as text", edited("start", R"("2023")"), false},
        {"options not an object", edited("options", "[]"), false},
    };
    // Only success or failure is compared here; a case that decodes may still hold other values
    // than the sample.
    for (const auto& c : cases) EXPECT_EQ(VerificationRecord::decode(c.text).has_value(), c.decodes) << c.what;

    // These members are required. The dates, renderer and facts are not in the list because a
    // record may lack them.
    for (const char* member : {"version", "chats", "options", "names", "fingerprint", "messages", "pages"})
        EXPECT_FALSE(VerificationRecord::decode(edited(member, std::nullopt))) << "without " << member;
    EXPECT_EQ(VerificationRecord::decode(standard), sample());
}

TEST(VerificationRecord, WritesFractionsOfMillisecondsOnlyWhereDatesHaveThem) {
    VerificationRecord record = sample();
    record.start = Date::fromUnixSeconds(1700000000.5);
    // This Date is built from seconds since the start of 2001, which is 978307200 seconds after
    // 1970, so it stands for 1700000000.123. Times 1000 that need not come out whole in floating
    // point, and the noise must not reach the JSON.
    record.end = Date{721692800.123};  // a whole millisecond, not exact in binary
    const std::string json = *record.json();
    // The comma in the search text matters: it shows that no fraction follows the whole
    // milliseconds.
    EXPECT_NE(json.find(R"("start":1700000000500,)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("end":1700000000123,)"), std::string::npos) << json;
    // Half a millisecond is a real part of the date and must be kept, as .5, rather than rounded
    // away like the noise above.
    record.start = Date::fromUnixSeconds(1700000000.0005);
    EXPECT_NE(record.json()->find(R"("start":1700000000000.5)"), std::string::npos) << *record.json();
}

}  // namespace
}  // namespace quirewell
