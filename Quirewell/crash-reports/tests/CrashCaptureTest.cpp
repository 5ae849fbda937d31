/*
 * Crashes child processes for real with the capture installed, then reads the logs they leave
 * through `SystemCrashLog`, so writer and reader are held to the same format. The fixture gives
 * every test its own state folder, which the child finds through `XDG_STATE_HOME`. Other tests
 * call `CrashLogWriter` directly for file names and times, or let a child exit normally to check
 * ownership of the prepared texts.
 */
#include "Quirewell/crash-reports/CrashCapture.h"

#include <filesystem>
#include <set>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Quirewell/crash-reports/CrashLogWriter.h"
#include "Quirewell/crash-reports/SystemCrashLog.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;

#if defined(__x86_64__)
constexpr const char* buildArch = "x86_64";
#elif defined(__aarch64__)
// Reports use this spelling for the architecture that compilers call aarch64.
constexpr const char* buildArch = "arm64";
#endif

// The expectations below repeat these values, so change them together.
const CrashIdentity identity{"app.q", "Quirewell", "1.0", "7"};

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Uses up the stack on purpose. The volatile array makes each call take over 512 bytes, and the
// addition after the recursive call keeps it from being turned into a loop. On an 8 MiB stack that
// ends before 16384 calls, long before `depth` could overflow.
[[gnu::noinline]] int overflow(int depth) {
    volatile char padding[512];
    padding[0] = static_cast<char>(depth);
    if (depth < 0) return 0;
    return overflow(depth + 1) + padding[0];
}

void writeTo(uintptr_t address) {
    // Going through a volatile hides the constant address from the compiler, which must then emit
    // a plain store. Address 16 lies in the first page, normally unmapped, hence SEGV_MAPERR.
    volatile uintptr_t where = address;
    *reinterpret_cast<volatile int*>(where) = 1;
}

class CrashCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time apart.
        state = fs::temp_directory_path() / ("crash-capture-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(state);
        fs::create_directories(state);
        reports = state / "Quirewell" / "DiagnosticReports";
    }
    void TearDown() override { fs::remove_all(state); }

    // Runs `crash` in a child that installed the capture; its terminating signal.
    int crashChild(const std::function<void()>& crash) {
        const pid_t child = fork();
        if (child == 0) {
            // The crashes are intended, so no core files should be left behind.
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            // Set in the child only, and before `install`, so the log lands in the test's folder
            // and the parent's environment stays as it was.
            setenv("XDG_STATE_HOME", state.c_str(), 1);
            CrashCapture::install(identity);
            crash();
            // Reached only if `crash` returns. `_exit` skips the exit handlers inherited from the
            // test program, and the parent then sees 0, meaning no signal.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

    // Lists files directly in the folder, so the `Retired` subfolder is left out. Throws if the
    // folder does not exist.
    std::vector<fs::path> logs() const {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(reports))
            if (entry.is_regular_file()) out.push_back(entry.path());
        return out;
    }

    fs::path state, reports;
};

// Each expected kind joins the signal's code, or the exception's type, with the signal's name. The
// exception is thrown on a new thread because googletest catches those thrown in a test body;
// there it reaches `std::terminate` and so SIGABRT.
TEST_F(CrashCaptureTest, EachCrashLeavesOnePrivateLogThatReadsBack) {
    const struct {
        const char* name;
        std::function<void()> crash;
        int signal;
        std::string kind;
    } cases[] = {
        {"bad pointer", [] { writeTo(16); }, SIGSEGV,
         "SEGV_MAPERR \u00B7 SIGSEGV"},
        {"abort", [] { std::abort(); }, SIGABRT, "SI_TKILL \u00B7 SIGABRT"},
        {"exception", [] { std::thread([] { throw std::runtime_error("secret message"); }).join(); }, SIGABRT,
         "std::runtime_error \u00B7 SIGABRT"},
        {"stack overflow", [] { overflow(0); }, SIGSEGV, "SEGV_MAPERR \u00B7 SIGSEGV"},
        // A thread's stack ends at a guard page, so its overflow is an access error.
        {"stack overflow on a worker", [] { std::thread([] { overflow(0); }).join(); }, SIGSEGV,
         "SEGV_ACCERR \u00B7 SIGSEGV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's log; the count of one below relies on it.
        fs::remove_all(state / "Quirewell");
        EXPECT_EQ(crashChild(c.crash), c.signal);
        EXPECT_EQ(fs::status(reports).permissions(), fs::perms::owner_all);
        EXPECT_TRUE(fs::is_directory(reports / "Retired"));
        const std::vector<fs::path> written = logs();
        ASSERT_EQ(written.size(), 1u);
        const std::string name = written[0].filename().string();
        EXPECT_TRUE(name.starts_with("Quirewell-20") && name.ends_with(".ips")) << name;
        EXPECT_EQ(fs::status(written[0]).permissions(), fs::perms::owner_read | fs::perms::owner_write);

        const std::string text = readAll(written[0]);
        // Searched in the raw log, not the report, because the message must not even reach the
        // disk.
        EXPECT_EQ(text.find("secret message"), std::string::npos);
        const auto header = SystemCrashLog::header(text);
        ASSERT_TRUE(header) << text;
        EXPECT_TRUE(header->isCrash);
        EXPECT_EQ(header->bundleID, "app.q");
        EXPECT_EQ(header->processName, "Quirewell");
        ASSERT_TRUE(header->date);
        // The two minutes leave room for a slow machine.
        EXPECT_NEAR(header->date->unixSeconds(), static_cast<double>(time(nullptr)), 120);

        const auto report = SystemCrashLog::report(text, "quirewell");
        ASSERT_TRUE(report) << text;
        EXPECT_EQ(report->kind, c.kind);
        EXPECT_EQ(report->arch, buildArch);
        EXPECT_EQ(report->v, "1.0");
        EXPECT_EQ(report->build, "7");
        ASSERT_TRUE(report->os);
        ASSERT_FALSE(report->frames.empty());
        bool inThisProgram = false;
        for (const CrashReport::Frame& frame : report->frames) {
            // An image and an offset come together or not at all, since an offset means nothing
            // without its image.
            EXPECT_EQ(frame.i.has_value(), frame.o.has_value());
            // Relies on the test program's file being called CrashCaptureTest.
            inThisProgram = inThisProgram || frame.i == "CrashCaptureTest";
        }
        EXPECT_TRUE(inThisProgram) << text;
    }
}

TEST_F(CrashCaptureTest, TheFaultingInstructionIsTheFirstFrame) {
    EXPECT_EQ(crashChild([] { writeTo(16); }), SIGSEGV);
    const std::vector<fs::path> written = logs();
    ASSERT_EQ(written.size(), 1u);
    const auto report = SystemCrashLog::report(readAll(written[0]), "quirewell");
    ASSERT_TRUE(report && !report->frames.empty());
    // The first frame must belong to the code that faulted, not to the signal handling that ran
    // after it.
    EXPECT_EQ(report->frames[0].i, "CrashCaptureTest");
}

TEST_F(CrashCaptureTest, ANameIsNeverTakenTwiceInEitherFolder) {
    // The folder is settled when the texts are made, so the variable can be unset before anything
    // is written.
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    const CrashLogTexts texts = CrashLogTexts::make(identity, SystemFacts::current(), LoadedImages::current());
    unsetenv("XDG_STATE_HOME");
    // No `install` runs in this test, so the folders have to be made by hand.
    fs::create_directories(reports / "Retired");
    CrashLogWriter::Stamp stamp;
    CrashLogWriter::formatTime(1'700'000'000, 0, stamp);
    std::ofstream(reports / "Retired" / "Quirewell-2023-11-14-221320-1.ips") << "";
    // The first write gets the plain name. The second finds that name taken and "-1" present in
    // `Retired`, so it takes "-2"; the third takes "-3".
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(CrashLogWriter::write(texts, stamp, "T", "SIGSEGV", nullptr, 0));
    std::set<std::string> names;
    for (const fs::path& path : logs()) names.insert(path.filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"Quirewell-2023-11-14-221320.ips", "Quirewell-2023-11-14-221320-2.ips",
                                            "Quirewell-2023-11-14-221320-3.ips"}));
}

// A child that ends normally, so that a leak check at exit (in a sanitized
// build) sees every texts object made, published or not, replaced or not.
TEST_F(CrashCaptureTest, TextsMadeStayReachableOrAreFreedUpToAnOrdinaryExit) {
    // A plain file used as the state home makes creating any folder below it fail.
    std::ofstream(state / "file") << "";
    const struct {
        const char* name;
        fs::path stateHome;
        int refreshes;
    } cases[] = {
        {"published, then replaced twice", state, 2},
        {"never published: its folder cannot be made", state / "file", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t child = fork();
        if (child == 0) {
            setenv("XDG_STATE_HOME", c.stateHome.c_str(), 1);
            CrashCapture::install(identity);
            for (int i = 0; i < c.refreshes; ++i) CrashCapture::refreshImages();
            // Unlike `_exit`, this runs the exit handlers, where a leak check does its work; a
            // leak would show as a non-zero status.
            std::exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

// Hundredths are cut off, not rounded: 999999999 nanoseconds give ".99", so a stamp never runs
// into the next second. The second case falls on a leap day.
TEST(CrashLogWriterTest, TimesAreWrittenInUtcAndReadBack) {
    const struct {
        int64_t seconds;
        long nanoseconds;
        const char *log, *file;
    } cases[] = {
        {0, 0, "1970-01-01 00:00:00.00 +0000", "1970-01-01-000000"},
        {951'782'400, 999'999'999, "2000-02-29 00:00:00.99 +0000", "2000-02-29-000000"},
        {1'700'000'000, 120'000'000, "2023-11-14 22:13:20.12 +0000", "2023-11-14-221320"},
        {4'102'444'799, 0, "2099-12-31 23:59:59.00 +0000", "2099-12-31-235959"},
    };
    for (const auto& c : cases) {
        CrashLogWriter::Stamp stamp;
        CrashLogWriter::formatTime(c.seconds, c.nanoseconds, stamp);
        EXPECT_STREQ(stamp.log, c.log);
        EXPECT_STREQ(stamp.file, c.file);
        const auto date = SystemCrashLog::parseDate(stamp.log);
        ASSERT_TRUE(date) << stamp.log;
        // The integer division drops what the stamp cannot hold: 120000000 / 10000000 is 12, which
        // adds 0.12 seconds.
        EXPECT_NEAR(date->unixSeconds(), static_cast<double>(c.seconds) + (c.nanoseconds / 10'000'000) / 100.0, 1e-6);
    }
}

// PRETTY_NAME wins over NAME even though both are present, and loses its quotes and the code name
// in parentheses. NAME may be unquoted, and an empty text gives "Linux".
TEST(CrashLogTextsTest, TheSystemTrainComesFromOsRelease) {
    EXPECT_EQ(SystemFacts::trainOf("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                                   "VERSION_ID=\"12\"\n"),
              "Debian GNU/Linux 12");
    EXPECT_EQ(SystemFacts::trainOf("NAME=Arch\n"), "Arch");
    EXPECT_EQ(SystemFacts::trainOf(""), "Linux");
}

}  // namespace
}  // namespace quirewell
