#pragma once
// Runs a CrashReporter once on a background thread of low priority after a
// delay. `stop` cancels the wait or the post in flight and joins the thread, so
// the run never outlives the settings it reads; the destructor stops too.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Quirewell/crash-reports/CrashReporter.h"

namespace quirewell {

class CrashReportWorker {
public:
    using Clock = std::function<Date()>;

    explicit CrashReportWorker(CrashReporter reporter, std::chrono::milliseconds delay = std::chrono::seconds(20),
                               Clock clock = now);
    ~CrashReportWorker();

    CrashReportWorker(const CrashReportWorker&) = delete;
    CrashReportWorker& operator=(const CrashReportWorker&) = delete;

    void start();
    void stop();

    // The outcomes once the run has ended; none before, or when it was stopped
    // during the wait.
    std::optional<std::vector<CrashReporter::Outcome>> outcomes() const;

    static Date now();

private:
    void work();
    bool stopping() const;

    CrashReporter reporter_;
    std::chrono::milliseconds delay_;
    Clock clock_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::optional<std::vector<CrashReporter::Outcome>> outcomes_;
    std::thread thread_;
};

}  // namespace quirewell
