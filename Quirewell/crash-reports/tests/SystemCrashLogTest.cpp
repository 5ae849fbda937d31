/*
 * Feeds hand-written log texts to SystemCrashLog, whose input is one line of JSON as header
 * followed by a JSON body. The tests start with the header and its timestamp and go on to the
 * report built from both parts: versions, machine, kind of crash and stack frames. Many of the
 * cases hold fields that are missing, of the wrong type or out of range, and pin which fallback
 * then applies.
 */
#include "Quirewell/crash-reports/SystemCrashLog.h"

#include <gtest/gtest.h>

namespace quirewell {
namespace {

constexpr const char* crashHeader = R"({"bug_type":"309","app_name":"Quirewell","bundleID":"app.q"})";

// Joins header and body with the line break that separates them in a log. The default header is
// that of a crash, so most tests need to supply only a body.
std::optional<CrashReport> reportOf(const std::string& body, const std::string& header = crashHeader) {
    return SystemCrashLog::report(header + "\n" + body, "quirewell");
}

// Dereferences the result unchecked, so it is only for bodies that are JSON objects.
std::vector<CrashReport::Frame> framesOf(const std::string& body) { return reportOf(body)->frames; }

TEST(SystemCrashLogTest, HeaderFields) {
    using Header = SystemCrashLog::Header;
    // The bug type may be text or a whole number, but 309.5 is not a crash. app_name goes before
    // name, a field of the wrong type counts as absent, and text after the first line is ignored.
    // In the dated case, 10:00 at -0100 is 11:00 UTC, which gives 1714561200.
    const struct {
        std::string text;
        std::optional<Header> header;
    } cases[] = {
        {R"({"bug_type":"309"})", Header{.isCrash = true}},
        {R"({"bug_type":309})", Header{.isCrash = true}},
        {R"({"bug_type":309.5})", Header{.isCrash = false}},
        {R"({"bug_type":"288"})", Header{.isCrash = false}},
        {R"({})", Header{.isCrash = false}},
        {R"({"app_name":"A","name":"B","bundleID":"x.y"})", Header{.bundleID = "x.y", .processName = "A"}},
        {R"({"name":"B","bundleID":7})", Header{.processName = "B"}},
        {R"({"timestamp":"2024-05-01 10:00:00 -0100"})", Header{.date = Date::fromUnixSeconds(1714561200)}},
        {R"({"timestamp":"2024-05-01 10:00:00"})", Header{}},
        {"{\"bug_type\":\"309\"}\nnot json at all", Header{.isCrash = true}},
        {R"(["bug_type"])", std::nullopt},
        {"bug_type", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemCrashLog::header(c.text), c.header) << c.text;
}

TEST(SystemCrashLogTest, ParsesTheThreeTimestampForms) {
    const Date base = Date::fromUnixSeconds(1735689600);  // 2025-01-01 00:00:00 UTC
    const struct {
        const char* text;
        // Seconds after the base, or nullopt where the text must be rejected. One o'clock at +0100
        // is midnight UTC, so only its .1250 fraction is left as offset.
        std::optional<double> offset;
    } cases[] = {
        {"2025-01-01 00:00:00.25 +0000", 0.25},
        {"2025-01-01 00:00:00 +0000", 0.0},
        {"2025-01-01 01:00:00.1250 +0100", 0.125},
        {"2025-01-01 00:00:00", std::nullopt},
        {"2025-01-01T00:00:00Z", std::nullopt},
        {"2025-13-01 00:00:00 +0000", std::nullopt},
        {"2025-01-01 00:00:00 +0000 trailing", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<Date> date = SystemCrashLog::parseDate(c.text);
        // An assertion, so that the offset below is dereferenced only when both sides hold a
        // value.
        ASSERT_EQ(date.has_value(), c.offset.has_value()) << c.text;
        if (date) {
            // The fractions go through floating point, hence a tolerance of a microsecond instead
            // of equality.
            EXPECT_NEAR(date->seconds, base.seconds + *c.offset, 1e-6) << c.text;
        }
    }
}

TEST(SystemCrashLogTest, NoReportWithoutACrashHeaderAndAnObjectBody) {
    // The header alone, without a line break or body, is not enough for a report.
    EXPECT_FALSE(SystemCrashLog::report(crashHeader, "quirewell"));
    EXPECT_FALSE(reportOf(""));
    EXPECT_FALSE(reportOf("[1,2]"));
    EXPECT_FALSE(reportOf("{"));
    EXPECT_FALSE(reportOf("{}", R"({"bug_type":"288"})"));
    // Text after the header's closing brace spoils the header, whereas blank lines after the body,
    // as in the last check, do no harm.
    EXPECT_FALSE(reportOf("{}", R"({"bug_type":"309"} trailing)"));
    EXPECT_TRUE(reportOf("{}\n\n", R"({"bug_type":309})"));
}

TEST(SystemCrashLogTest, VersionsSystemKindAndMachine) {
    // Versions appear in both parts with different values, so the expected 2.1 and 210 show that
    // the body wins over the header.
    const CrashReport full = *reportOf(R"({
        "bundleInfo":{"CFBundleShortVersionString":"2.1","CFBundleVersion":"210"},
        "osVersion":{"train":"macOS 14.5","build":"23F79"},
        "exception":{"type":"EXC_BAD_ACCESS","signal":"SIGSEGV"},
        "cpuType":"ARM-64","modelCode":"Mac14,2"})",
                                          R"({"bug_type":"309","app_version":"9","build_version":"99"})");
    EXPECT_EQ(full.app, "quirewell");
    EXPECT_EQ(full.channel, "direct");
    EXPECT_EQ(full.v, "2.1");
    EXPECT_EQ(full.build, "210");
    // The train and the build in brackets are joined into one text. The processor name is
    // normalized from ARM-64, and the model is cut at its comma, from Mac14,2 to Mac14.
    EXPECT_EQ(full.os, "macOS 14.5 (23F79)");
    EXPECT_EQ(full.kind, "EXC_BAD_ACCESS \u00B7 SIGSEGV");
    EXPECT_EQ(full.arch, "arm64");
    EXPECT_EQ(full.model, "Mac14");

    // With no bundleInfo in the body, the header's versions step in. A system build without its
    // train gives no system at all, and an unknown processor is left out instead of being passed
    // on.
    const CrashReport fallback = *reportOf(R"({"osVersion":{"build":"23F79"},"cpuType":"sparc"})",
                                           R"({"bug_type":"309","app_version":"9","build_version":"99"})");
    EXPECT_EQ(fallback.v, "9");
    EXPECT_EQ(fallback.build, "99");
    EXPECT_EQ(fallback.os, std::nullopt);
    EXPECT_EQ(fallback.arch, std::nullopt);
    EXPECT_EQ(fallback.model, std::nullopt);
    EXPECT_EQ(fallback.kind, "crash");

    // No version in either part gives an empty text for one field but an absent value for the
    // build. An empty model code stays an empty text, distinct from a missing one.
    const CrashReport bare = *reportOf(R"({"osVersion":{"train":"macOS 14.5"},"modelCode":""})");
    EXPECT_EQ(bare.v, "");
    EXPECT_EQ(bare.build, std::nullopt);
    EXPECT_EQ(bare.os, "macOS 14.5");
    EXPECT_EQ(bare.model, "");

    // Overlong values are cut, not rejected: 40 characters to 32 for the version and 50 to 40 for
    // the system.
    const CrashReport longer = *reportOf(R"({"bundleInfo":{"CFBundleShortVersionString":")" + std::string(40, '7') +
                                         R"("},"osVersion":{"train":")" + std::string(50, 'o') + R"("}})");
    EXPECT_EQ(longer.v, std::string(32, '7'));
    EXPECT_EQ(*longer.os, std::string(40, 'o'));
}

TEST(SystemCrashLogTest, KindFromTheExceptionOrTheTermination) {
    // The exception's type and signal come first, and either may stand alone. Empty or non-text
    // values are passed over in favour of the termination's indicator, and the plain word crash is
    // the last resort.
    const struct {
        std::string body, kind;
    } cases[] = {
        {R"({"exception":{"type":"EXC_CRASH"}})", "EXC_CRASH"},
        {R"({"exception":{"signal":"SIGABRT"}})", "SIGABRT"},
        {R"({"exception":{"type":""},"termination":{"indicator":"Abort trap: 6"}})", "Abort trap: 6"},
        {R"({"exception":{"type":5},"termination":{"indicator":"Namespace SIGNAL"}})", "Namespace SIGNAL"},
        {R"({"termination":{}})", "crash"},
        // Free text from the log is scrubbed before it leaves, and cut to 80.
        {R"({"termination":{"indicator":"quit by ana@example.org in /Users/ana/x"}})", "quit by <e-mail> in /Users/~/x"},
        {R"({"termination":{"indicator":")" + std::string(100, 'k') + R"("}})", std::string(80, 'k')},
    };
    for (const auto& c : cases) EXPECT_EQ(reportOf(c.body)->kind, c.kind) << c.body;
}

TEST(SystemCrashLogTest, FramesComeFromTheBacktraceOrTheFaultingThread) {
    // The first thread holds offset 1 and the second, marked as triggered, offset 2, so the number
    // that comes out tells which thread was chosen.
    const std::string threads = R"("threads":[{"frames":[{"imageOffset":1}]},{"triggered":true,"frames":[{"imageOffset":2}]}])";
    const auto offsets = [](const std::vector<CrashReport::Frame>& frames) {
        // An absent offset turns into -1, which none of the expected lists contain, so it would
        // show up as a mismatch.
        std::vector<int64_t> out;
        for (const auto& frame : frames) out.push_back(frame.o.value_or(-1));
        return out;
    };
    // A well-formed backtrace wins even when it is empty, but a single element that is not an
    // object, like the 3, discards all of it. A whole-number faultingThread is final: -1 and 2 are
    // out of range and give no frames. A text one is ignored in favour of the triggered thread.
    // Only a real true marks a thread as triggered, so the value 1 falls back to the first thread.
    const struct {
        std::string body;
        std::vector<int64_t> offsets;
    } cases[] = {
        {"{" + threads + "}", {2}},
        {R"({"lastExceptionBacktrace":[],)" + threads + "}", {}},
        {R"({"lastExceptionBacktrace":[{"imageOffset":9}],)" + threads + "}", {9}},
        {R"({"lastExceptionBacktrace":[{"imageOffset":9},3],)" + threads + "}", {2}},
        {R"({"faultingThread":0,)" + threads + "}", {1}},
        {R"({"faultingThread":-1,)" + threads + "}", {}},
        {R"({"faultingThread":2,)" + threads + "}", {}},
        {R"({"faultingThread":"1",)" + threads + "}", {2}},
        {R"({"threads":[{"frames":[{"imageOffset":1}]},{"triggered":1,"frames":[]}]})", {1}},
        {R"({"threads":[{}]})", {}},
        {R"({"threads":{"frames":[]}})", {}},
        {"{}", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(offsets(framesOf(c.body)), c.offsets) << c.body;

    std::string many = R"({"threads":[{"frames":[)";
    // Makes 41 frames with offsets 0 to 40. The cut keeps the first 40, so the last one left has
    // offset 39.
    for (int i = 0; i < 41; ++i) many += (i ? "," : "") + std::string(R"({"imageOffset":)") + std::to_string(i) + "}";
    many += "]}]}";
    const std::vector<CrashReport::Frame> first40 = framesOf(many);
    ASSERT_EQ(first40.size(), 40u);
    EXPECT_EQ(first40.back().o, 39);
}

TEST(SystemCrashLogTest, FrameFields) {
    // The second image has a path but no name, and index 2 lies just past the two images, so
    // neither frame gets an image name. The fifth frame has only values of the wrong type, yet it
    // stays in the list as an empty frame, which keeps the positions of the others.
    const std::vector<CrashReport::Frame> frames = framesOf(R"({
        "usedImages":[{"name":"/Users/ana/Apps/Quirewell"},{"path":"/x"}],
        "threads":[{"frames":[
          {"imageIndex":0,"imageOffset":100,"symbol":"main at /Users/ana/a.swift","sourceFile":"/Users/ana/a.swift","sourceLine":12},
          {"imageIndex":1,"imageOffset":5},
          {"imageIndex":2,"imageOffset":6,"sourceLine":3},
          {"imageIndex":-1,"sourceFile":null,"sourceLine":4},
          {"imageIndex":0.5,"imageOffset":"7","symbol":8},
          {"imageIndex":0,"imageOffset":1.0}
        ]}]})");
    ASSERT_EQ(frames.size(), 6u);
    // The image and the source file are reduced to the last part of their paths. The symbol is
    // free text, so it keeps its path with the user's folder name replaced.
    EXPECT_EQ(frames[0], (CrashReport::Frame{.i = "Quirewell", .s = "main at /Users/~/a.swift", .f = "a.swift", .l = 12, .o = 100}));
    EXPECT_EQ(frames[1], (CrashReport::Frame{.o = 5}));
    EXPECT_EQ(frames[2], (CrashReport::Frame{.o = 6}));
    EXPECT_EQ(frames[3], (CrashReport::Frame{.l = 4}));
    EXPECT_EQ(frames[4], (CrashReport::Frame{}));
    // The offset 1.0 is a whole number and is accepted as 1, unlike the index 0.5 in the frame
    // before.
    EXPECT_EQ(frames[5], (CrashReport::Frame{.i = "Quirewell", .o = 1}));
}

}  // namespace
}  // namespace quirewell
