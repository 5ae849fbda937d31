/*
 * Runs CrashReporter on real files in a temporary root and its Retired subfolder, with settings in
 * memory and a scripted transport. Each call to the fixture's reporter() builds a new object, but
 * all of them share the same settings and transport, so what one run marks as sent is seen by the
 * next. The tests write logs dated relative to a fixed opt-in moment, then compare the pending
 * names, the outcomes of a run and the stored list of sent names. Together they cover which logs
 * are chosen, in which order, what each status leads to and what ends a run early.
 */
#include "Quirewell/crash-reports/CrashReporter.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Quirewell/crash-reports/CrashReport.h"
#include "Quirewell/crash-reports/HelpImprove.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using Kind = CrashReporter::Outcome::Kind;

// Answers each post with the next scripted status and records the bodies.
class FakeTransport : public CrashTransport {
public:
    std::vector<std::optional<int>> statuses;
    std::vector<std::string> bodies;
    // Runs after the body is recorded and before the status is returned, so a test can change
    // settings or raise a stop flag in the middle of a post.
    std::function<void()> duringPost;

    std::optional<int> post(const std::string& body, const std::string&, const StopCheck&) override {
        bodies.push_back(body);
        if (duringPost) duringPost();
        // The body was pushed first, so the nth post reads index n - 1. Posts beyond the script
        // get 201: with one status scripted, the second post succeeds.
        return bodies.size() <= statuses.size() ? statuses[bodies.size() - 1] : 201;
    }
};

class CrashReporterTest : public ::testing::Test {
protected:
    const double sinceUnix = 1'700'000'000;
    // Initialized from sinceUnix, so it must stay declared after it. The day between them leaves
    // room for logs dated a few hours after the opt-in.
    const Date now = Date::fromUnixSeconds(sinceUnix + 86'400);

    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folders. Removing the folder first clears what an aborted run with the same name may
        // have left.
        root = fs::temp_directory_path() / ("crash-reporter-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "Retired");
        settings->setBoolean(HelpImprove::enabledKey, true);
        settings->setNumber(HelpImprove::sinceKey, sinceUnix);
    }
    void TearDown() override { fs::remove_all(root); }

    // The byte limit is read on each call, so a test can change maxPendingBytes between two calls.
    // When it is unset, the Config's own default stays in force.
    CrashReporter reporter(std::function<bool()> storeBuild = [] { return false; }) {
        CrashReporter::Config config("quirewell", {"Quirewell"}, "app.q", "https://reports.test/api/crash");
        config.folders = {root, root / "Retired"};
        if (maxPendingBytes) config.maxPendingBytes = *maxPendingBytes;
        return CrashReporter(config, transport, settings, storeBuild);
    }

    // Formats in UTC to match the literal +0000; a local time here would shift the date of each
    // log. Fractions of a second are dropped by the cast.
    static std::string stamp(double unixSeconds) {
        const auto seconds = static_cast<time_t>(unixSeconds);
        tm parts{};
        gmtime_r(&seconds, &parts);
        char text[40];
        strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
        return text;
    }

    // Builds a header line and a body. The bundle text is pasted in before bug_type, so it must be
    // empty or end with a comma to keep the header valid JSON. Without a time, the timestamp field
    // is left out altogether.
    static std::string log(std::optional<double> unixSeconds, const std::string& bundle = R"("bundleID":"app.q",)",
                           const std::string& body = R"({"exception":{"type":"EXC_CRASH"}})") {
        std::string header = "{" + bundle + R"("bug_type":"309")";
        if (unixSeconds) header += R"(,"timestamp":")" + stamp(*unixSeconds) + "\"";
        return header + "}\n" + body;
    }

    void write(const fs::path& folder, const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    void writeAt(const std::string& name, double hoursAfterOptIn) {
        write(root, name, log(sinceUnix + hoursAfterOptIn * 3600));
    }

    std::vector<std::string> sent() const {
        // A missing list reads as an empty one here; a test that must tell them apart asks
        // settings->contains instead.
        return settings->texts(HelpImprove::sentKey).value_or(std::vector<std::string>{});
    }
    std::vector<std::string> pendingNames() {
        std::vector<std::string> names;
        for (const auto& entry : reporter().pending(now)) names.push_back(entry.name);
        return names;
    }

    fs::path root;
    std::optional<size_t> maxPendingBytes;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<MemorySettings> settings = std::make_shared<MemorySettings>();
};

TEST_F(CrashReporterTest, OffAndStoreBuildsSendNothing) {
    writeAt("Quirewell-1.ips", 1);
    settings->setBoolean(HelpImprove::enabledKey, false);
    // Both reasons to stay silent hold here, and being switched off is the one reported.
    EXPECT_EQ(reporter([] { return true; }).run(now), (std::vector<CrashReporter::Outcome>{{Kind::off, ""}}));
    settings->setBoolean(HelpImprove::enabledKey, true);
    EXPECT_EQ(reporter([] { return true; }).run(now), (std::vector<CrashReporter::Outcome>{{Kind::storeBuild, ""}}));
    // The log is 23 hours old and dated after zero, so it would be pending if zero were taken as
    // an opt-in moment. The empty list shows that it is not, and no off outcome is reported
    // either.
    settings->setNumber(HelpImprove::sinceKey, 0);
    EXPECT_TRUE(reporter().run(now).empty());
    EXPECT_TRUE(transport->bodies.empty());
}

TEST_F(CrashReporterTest, OnlyThisAppsCrashLogsAfterTheOptInAndYoungerThanTheMaximumAgeArePending) {
    // Thirty days in seconds.
    const double maxAge = 2'592'000;
    // The opt-in moment itself is excluded: a log must be at least a little later, as the next one
    // is by a second.
    write(root, "Quirewell-at-opt-in.ips", log(sinceUnix));
    write(root, "Quirewell-after.ips", log(sinceUnix + 1));
    write(root, "Quirewell-future.ips", log(now.unixSeconds() + 3600));
    // A log that names no bundle is accepted on its file name alone, while one that names another
    // bundle is rejected.
    write(root, "Quirewell-no-bundle.ips", log(sinceUnix + 2, ""));
    write(root, "Quirewell-other-bundle.ips", log(sinceUnix + 2, R"("bundleID":"other",)"));
    write(root, "Quirewell-not-crash.ips", R"({"bug_type":"288","bundleID":"app.q"})" "\n{}");
    write(root, "Quirewell-no-header.ips", "not json\n{}");
    // The process name must be followed by a dash, which rules out both QuirewellX-1.ips and
    // Quirewell.ips. The extension is compared with its case.
    write(root, "QuirewellX-1.ips", log(sinceUnix + 2));
    write(root, "Quirewell.ips", log(sinceUnix + 2));
    write(root, "Quirewell-upper.IPS", log(sinceUnix + 2));
    // The byte 0xff cannot occur in UTF-8, so one at the very end spoils an otherwise good log.
    write(root, "Quirewell-bad-utf8.ips", log(sinceUnix + 2) + "\xff");
    // Trailing spaces keep the JSON valid, so only the size can exclude this log: the padding
    // alone reaches the limit and the log text takes it over.
    write(root, "Quirewell-huge.ips", log(sinceUnix + 2) + std::string(CrashReporter::maxLogBytes, ' '));
    write(root, "Quirewell-sent.ips", log(sinceUnix + 2));
    settings->setTexts(HelpImprove::sentKey, {"Quirewell-sent.ips"});
    // A blocking open of a pipe with no writer would hang the test, so passing also shows that the
    // reporter does not wait on one. The folder below likewise has a matching name without being a
    // regular file.
    ASSERT_EQ(mkfifo((root / "Quirewell-pipe.ips").c_str(), 0600), 0);
    fs::create_directory(root / "Quirewell-folder.ips");
    // The order follows the dates, one second, two seconds and then a day and an hour after the
    // opt-in, and not the names. A date in the future does not exclude a log.
    EXPECT_EQ(pendingNames(), (std::vector<std::string>{"Quirewell-after.ips", "Quirewell-no-bundle.ips",
                                                        "Quirewell-future.ips"}));

    // Age: strictly younger than the maximum; a log without a date takes the file's.
    fs::remove_all(root);
    fs::create_directories(root);
    // Moves the opt-in far back so that only the age decides. The logs below are about thirty days
    // old and would otherwise fall before the opt-in of a day ago.
    settings->setNumber(HelpImprove::sinceKey, 1);
    // Exactly the maximum age is already too old; the next log is one second younger and stays.
    write(root, "Quirewell-oldest.ips", log(now.unixSeconds() - maxAge));
    write(root, "Quirewell-old.ips", log(now.unixSeconds() - maxAge + 1));
    write(root, "Quirewell-undated.ips", log(std::nullopt));
    const auto touch = [&](double unixSeconds) {
        const timespec times[2] = {{static_cast<time_t>(unixSeconds), 0}, {static_cast<time_t>(unixSeconds), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (root / "Quirewell-undated.ips").c_str(), times, 0), 0);
    };
    // Ten seconds past the maximum age by its file time, the undated log is dropped; at sixty
    // seconds old it comes back, as the newest.
    touch(now.unixSeconds() - maxAge - 10);
    EXPECT_EQ(pendingNames(), (std::vector<std::string>{"Quirewell-old.ips"}));
    touch(now.unixSeconds() - 60);
    EXPECT_EQ(pendingNames(), (std::vector<std::string>{"Quirewell-old.ips", "Quirewell-undated.ips"}));
}

TEST_F(CrashReporterTest, AtMostThreePerRunOldestFirst) {
    // Written out of order, and with b in the other folder, so the expected a, b, c can only come
    // from sorting the logs of both folders together by date.
    for (const auto& [name, hours] : std::vector<std::pair<std::string, double>>{
             {"Quirewell-e.ips", 5}, {"Quirewell-a.ips", 1}, {"Quirewell-d.ips", 4}, {"Quirewell-c.ips", 3}})
        writeAt(name, hours);
    write(root / "Retired", "Quirewell-b.ips", log(sinceUnix + 2 * 3600));
    EXPECT_EQ(reporter().run(now), (std::vector<CrashReporter::Outcome>{
                                       {Kind::sent, "Quirewell-a.ips"}, {Kind::sent, "Quirewell-b.ips"},
                                       {Kind::sent, "Quirewell-c.ips"}}));
    // The new reporter leaves out the three names that the run stored in the shared settings.
    EXPECT_EQ(pendingNames(), (std::vector<std::string>{"Quirewell-d.ips", "Quirewell-e.ips"}));
    const CrashReport first = CrashReport::decode(transport->bodies.at(0));
    EXPECT_EQ(first.app, "quirewell");
    EXPECT_EQ(first.kind, "EXC_CRASH");
}

TEST_F(CrashReporterTest, ThePendingTextsStayWithinTheirBytesAndTheRestWaitsForALaterRun) {
    // All four logs have the same size and date, so only the byte limit and the tie-breaking order
    // matter.
    const std::string text = log(sinceUnix + 60);
    for (const char* name : {"Quirewell-1.ips", "Quirewell-2.ips", "Quirewell-3.ips"}) write(root, name, text);
    write(root / "Retired", "Quirewell-0.ips", text);
    // Room for two logs and one byte: the third would need three times the text size.
    maxPendingBytes = 2 * text.size() + 1;
    EXPECT_EQ(pendingNames(), (std::vector<std::string>{"Quirewell-1.ips", "Quirewell-2.ips"}));
    transport->statuses = {201, 201};
    reporter().run(now);
    // With equal dates, the first folder's logs go before the second's, so Quirewell-0.ips comes
    // last despite its name. The two sent logs no longer take up any of the room.
    EXPECT_EQ(pendingNames(), (std::vector<std::string>{"Quirewell-3.ips", "Quirewell-0.ips"}));
    maxPendingBytes = text.size() - 1;
    EXPECT_TRUE(pendingNames().empty()) << "a log larger than the room left is not read into it";
}

TEST_F(CrashReporterTest, StatusesDecideWhatIsMarked) {
    // Any 2xx counts as sent and 4xx as refused, except 429, which asks the client to slow down
    // and so means later. Other statuses and a missing answer also mean later.
    const struct {
        std::optional<int> status;
        Kind kind;
    } cases[] = {
        {200, Kind::sent},    {201, Kind::sent},    {299, Kind::sent},    {400, Kind::refused},
        {404, Kind::refused}, {499, Kind::refused}, {429, Kind::later},   {100, Kind::later},
        {302, Kind::later},   {500, Kind::later},   {503, Kind::later},   {std::nullopt, Kind::later},
    };
    for (const auto& c : cases) {
        settings->remove(HelpImprove::sentKey);
        fs::remove_all(root);
        fs::create_directories(root);
        writeAt("Quirewell-1.ips", 1);
        writeAt("Quirewell-2.ips", 2);
        transport->bodies.clear();
        // Only the first post is scripted; the second log, if the run gets to it, is answered with
        // 201.
        transport->statuses = {c.status};
        const std::vector<CrashReporter::Outcome> outcomes = reporter().run(now);
        ASSERT_FALSE(outcomes.empty());
        EXPECT_EQ(outcomes[0], (CrashReporter::Outcome{c.kind, "Quirewell-1.ips"})) << c.status.value_or(-1);
        const bool done = c.kind != Kind::later;
        // A later outcome ends the run at once, leaving one outcome and nothing marked. After sent
        // or refused the run goes on, so both logs are reported and marked.
        EXPECT_EQ(outcomes.size(), done ? 2u : 1u) << c.status.value_or(-1);
        EXPECT_EQ(sent().size(), done ? 2u : 0u) << c.status.value_or(-1);
    }

    settings->remove(HelpImprove::sentKey);
    transport->bodies.clear();
    // Logs 1 and 2 are still on disk from the last pass of the loop, so only the third has to be
    // added.
    writeAt("Quirewell-3.ips", 3);
    transport->statuses = {201, 404, 500};
    EXPECT_EQ(reporter().run(now), (std::vector<CrashReporter::Outcome>{{Kind::sent, "Quirewell-1.ips"},
                                                                       {Kind::refused, "Quirewell-2.ips"},
                                                                       {Kind::later, "Quirewell-3.ips"}}));
    // A refused log is marked like a sent one, so it is not offered again; the one put off for
    // later is not marked.
    EXPECT_EQ(sent(), (std::vector<std::string>{"Quirewell-1.ips", "Quirewell-2.ips"}));
}

TEST_F(CrashReporterTest, UnreadableLogsAreMarkedAndTheRunGoesOn) {
    // The header is valid, so the log passes the selection and fails only when its body is parsed
    // for the report. Marking it keeps the next run from stumbling over it again.
    write(root, "Quirewell-1.ips", log(sinceUnix + 60, R"("bundleID":"app.q",)", "{not json"));
    writeAt("Quirewell-2.ips", 2);
    EXPECT_EQ(reporter().run(now), (std::vector<CrashReporter::Outcome>{{Kind::unreadable, "Quirewell-1.ips"},
                                                                       {Kind::sent, "Quirewell-2.ips"}}));
    EXPECT_EQ(sent(), (std::vector<std::string>{"Quirewell-1.ips", "Quirewell-2.ips"}));
}

TEST_F(CrashReporterTest, SwitchingOffDuringARunStopsItAndMarksNothing) {
    writeAt("Quirewell-1.ips", 1);
    writeAt("Quirewell-2.ips", 2);
    // Switching off removes the stored list while the first post is under way. Although that post
    // is answered with 201, its name must not be written back, and the run reports only off.
    transport->duringPost = [this] { HelpImprove::set(false, *settings, now); };
    EXPECT_EQ(reporter().run(now), (std::vector<CrashReporter::Outcome>{{Kind::off, ""}}));
    EXPECT_EQ(transport->bodies.size(), 1u);
    EXPECT_FALSE(settings->contains(HelpImprove::sentKey));
}

TEST_F(CrashReporterTest, SameNameInBothFoldersIsPendingTwice) {
    writeAt("Quirewell-1.ips", 1);
    write(root / "Retired", "Quirewell-1.ips", log(sinceUnix + 7200));
    // Names are not made unique across folders: each file is its own entry.
    EXPECT_EQ(pendingNames(), (std::vector<std::string>{"Quirewell-1.ips", "Quirewell-1.ips"}));
}

TEST_F(CrashReporterTest, TheSentListKeepsTheLast200Names) {
    CrashReporter subject = reporter();
    // Adds 201 names, 0 to 200, so exactly one must go: the oldest, number 0.
    for (int i = 0; i <= 200; ++i) subject.markSent("Quirewell-" + std::to_string(i) + ".ips");
    const std::vector<std::string> names = sent();
    ASSERT_EQ(names.size(), 200u);
    EXPECT_EQ(names.front(), "Quirewell-1.ips");
    EXPECT_EQ(names.back(), "Quirewell-200.ips");
}

TEST_F(CrashReporterTest, AStopRequestEndsTheRunBeforeTheNextLog) {
    writeAt("Quirewell-1.ips", 1);
    writeAt("Quirewell-2.ips", 2);
    bool stop = false;
    // Unlike switching off, a stop request lets the log in hand finish: its 201 is kept as sent,
    // and the second log is never posted.
    transport->duringPost = [&] { stop = true; };
    EXPECT_EQ(reporter().run(now, [&] { return stop; }),
              (std::vector<CrashReporter::Outcome>{{Kind::sent, "Quirewell-1.ips"}}));
}

}  // namespace
}  // namespace quirewell
