/*
 * Checks the JSON form of `CrashReport` in both directions: which keys are written, how awkward
 * values survive a round trip, and what `decode` refuses. The rule throughout is that an absent
 * field has no key, while an empty string or list is kept.
 */
#include "Quirewell/crash-reports/CrashReport.h"

#include <gtest/gtest.h>

#include "core/base/CanonicalJson.h"

namespace quirewell {
namespace {

// Text that is not a JSON object gives an empty list, so the comparison fails instead of the
// helper.
std::vector<std::string> keysOf(const std::string& json) {
    const CanonicalJson::Value parsed = CanonicalJson::parse(json).value_or(CanonicalJson::Value());
    std::vector<std::string> keys;
    if (parsed.isObject())
        for (const auto& [key, value] : parsed.asObject()) keys.push_back(key);
    return keys;
}

CrashReport minimal() { return CrashReport{.app = "quirewell", .v = "", .kind = "crash"}; }

TEST(CrashReportTest, AbsentFieldsLeaveTheirKeysOut) {
    CrashReport report = minimal();
    // "channel" appears although `minimal` never sets it.
    EXPECT_EQ(keysOf(*report.json()), (std::vector<std::string>{"app", "channel", "frames", "kind", "v"}));
    EXPECT_NE(report.json()->find("\"frames\":[]"), std::string::npos);
    EXPECT_NE(report.json()->find("\"v\":\"\""), std::string::npos);

    // An empty model is present and must be written, unlike the absent one above. A frame with no
    // fields at all is still written, as "{}", so the frame count is kept.
    report.model = "";
    report.frames = {CrashReport::Frame{.o = 42}, CrashReport::Frame{}};
    const std::string json = *report.json();
    EXPECT_NE(json.find("\"model\":\"\""), std::string::npos);
    EXPECT_NE(json.find("\"frames\":[{\"o\":42},{}]"), std::string::npos) << json;
    // Meaningful only because none of the values used here contains a space.
    EXPECT_EQ(json.find(' '), std::string::npos);
    EXPECT_EQ(json.find("null"), std::string::npos);
}

// The values are chosen to be hard to carry: quotes, a backslash, control characters, a negative
// line, an emoji outside the 16-bit range, and INT64_MAX, which a double could not hold exactly.
TEST(CrashReportTest, EncodingThenDecodingGivesTheSameReport) {
    CrashReport report{.app = "quirewell",
                       .v = "1.2",
                       .build = "45",
                       .os = "Debian GNU/Linux 12 (6.1.0)",
                       .arch = "x86_64",
                       .model = "Mac14",
                       .kind = "SEGV_MAPERR \u00B7 SIGSEGV",
                       .frames = {{.i = "Quirewell", .s = "say \"hi\"\\ \x01\t", .f = "a.cpp", .l = -3, .o = INT64_MAX},
                                  {.s = "\u00e9t\u00e9 \U0001F600"}}};
    const std::string json = *report.json();
    EXPECT_NE(json.find("say \\\"hi\\\"\\\\ \\u0001\\t"), std::string::npos) << json;
    EXPECT_EQ(CrashReport::decode(json), report);
    // Also shows that absent fields come back absent and the empty `v` comes back empty.
    EXPECT_EQ(CrashReport::decode(*minimal().json()), minimal());
}

// The first row is complete and the others each break one thing. A wrong type is refused even for
// the optional `build`, and inside a frame a fractional line number is refused too.
TEST(CrashReportTest, DecodingNeedsTheRequiredKeysWithTheirTypes) {
    const struct {
        const char* json;
        bool decodes;
    } cases[] = {
        {R"({"app":"a","channel":"direct","v":"1","kind":"k","frames":[]})", true},
        {R"({"app":"a","channel":"direct","v":"1","frames":[]})", false},
        {R"({"app":"a","channel":"direct","kind":"k","frames":[]})", false},
        {R"({"app":"a","channel":"direct","v":"1","kind":"k"})", false},
        {R"({"app":"a","channel":"direct","v":1,"kind":"k","frames":[]})", false},
        {R"({"app":"a","channel":"direct","v":"1","kind":"k","frames":[{"l":1.5}]})", false},
        {R"({"app":"a","channel":"direct","v":"1","kind":"k","frames":[3]})", false},
        {R"({"app":"a","channel":"direct","v":"1","kind":"k","build":7,"frames":[]})", false},
        {R"([1])", false},
        {"not json", false},
    };
    for (const auto& c : cases) {
        if (c.decodes)
            EXPECT_NO_THROW(CrashReport::decode(c.json)) << c.json;
        else
            EXPECT_THROW(CrashReport::decode(c.json), CrashReport::Failure) << c.json;
    }
    // A missing optional key decodes to no value, not to an empty string.
    EXPECT_FALSE(CrashReport::decode(cases[0].json).build.has_value());
}

}  // namespace
}  // namespace quirewell
