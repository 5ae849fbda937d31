/*
 * Runs a CrashReportWorker on its own thread against a transport whose post returns only once it
 * is told to stop. The fixture leaves one crash log in a temporary folder and switches the opt-in
 * on, so a run that gets past its delay ends up hanging inside that post. The tests wait for the
 * post counter to move, then stop or destroy the worker; if the stop request did not reach the
 * transport, the test would hang.
 */
#include "Quirewell/crash-reports/CrashReportWorker.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "Quirewell/crash-reports/HelpImprove.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;

// Holds every post until the run is told to stop.
class HangingTransport : public CrashTransport {
public:
    // Atomic because the worker's thread counts while the test thread polls.
    std::atomic<int> posts{0};
    std::optional<int> post(const std::string&, const std::string&, const StopCheck& shouldStop) override {
        ++posts;
        while (!shouldStop()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::nullopt;
    }
};

class CrashReportWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("crash-worker-" + std::to_string(getpid()));
        fs::create_directories(folder);
        std::ofstream(folder / "Quirewell-1.ips")
            << R"({"bug_type":"309","bundleID":"app.q","timestamp":"2030-01-01 00:00:00 +0000"})" "\n{}";
        // The opt-in lies in 2001, well before the log's 2030 timestamp, so the log counts as
        // written after it.
        HelpImprove::set(true, *settings, Date::fromUnixSeconds(1'000'000'000));
    }
    void TearDown() override { fs::remove_all(folder); }

    CrashReporter reporter() {
        CrashReporter::Config config("quirewell", {"Quirewell"}, "app.q", "https://reports.test/api/crash");
        config.folders = {folder};
        return CrashReporter(config, transport, settings, [] { return false; });
    }

    fs::path folder;
    std::shared_ptr<HangingTransport> transport = std::make_shared<HangingTransport>();
    std::shared_ptr<MemorySettings> settings = std::make_shared<MemorySettings>();
};

TEST_F(CrashReportWorkerTest, StoppingDuringTheDelayRunsNothing) {
    // With ten minutes of delay, the test ends quickly only if stop() interrupts the wait. The
    // outcomes stay nullopt, which is distinct from the empty list of a run that found nothing.
    CrashReportWorker worker(reporter(), std::chrono::minutes(10));
    worker.start();
    worker.stop();
    EXPECT_EQ(worker.outcomes(), std::nullopt);
    EXPECT_EQ(transport->posts, 0);
}

TEST_F(CrashReportWorkerTest, StoppingCancelsThePostInFlightAndJoins) {
    const Date now = Date::fromUnixSeconds(1'893'456'000 + 60);  // a minute after the log
    // The injected clock keeps the log one minute old, whatever the real date is.
    CrashReportWorker worker(reporter(), std::chrono::milliseconds(0), [now] { return now; });
    worker.start();
    while (transport->posts == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    worker.stop();
    // A cancelled post gives no status, so the log is left for later.
    EXPECT_EQ(worker.outcomes(),
              (std::vector<CrashReporter::Outcome>{{CrashReporter::Outcome::Kind::later, "Quirewell-1.ips"}}));
}

TEST_F(CrashReportWorkerTest, TheDestructorStopsARunningWorker) {
    {
        CrashReportWorker worker(reporter(), std::chrono::milliseconds(0), [] { return Date::fromUnixSeconds(1'893'456'060); });
        worker.start();
        while (transport->posts == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Reaching this line shows that the destructor ended the hanging post.
    EXPECT_EQ(transport->posts, 1);
}

}  // namespace
}  // namespace quirewell
