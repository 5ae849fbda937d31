#include "Quirewell/crash-reports/CrashReportWorker.h"

#include <sys/resource.h>
#include <unistd.h>

namespace quirewell {

CrashReportWorker::CrashReportWorker(CrashReporter reporter, std::chrono::milliseconds delay, Clock clock)
    : reporter_(std::move(reporter)), delay_(delay), clock_(std::move(clock)) {}

CrashReportWorker::~CrashReportWorker() { stop(); }

Date CrashReportWorker::now() {
    const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
    return Date::fromUnixSeconds(std::chrono::duration<double>(since1970).count());
}

void CrashReportWorker::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable() || stopping_) return;
    thread_ = std::thread([this] { work(); });
}

void CrashReportWorker::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool CrashReportWorker::stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

std::optional<std::vector<CrashReporter::Outcome>> CrashReportWorker::outcomes() const {
    std::lock_guard lock(mutex_);
    return outcomes_;
}

void CrashReportWorker::work() {
    // A background utility: on Linux a thread's nice value is its own.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, delay_, [this] { return stopping_; })) return;
    }
    std::vector<CrashReporter::Outcome> result = reporter_.run(clock_(), [this] { return stopping(); });
    std::lock_guard lock(mutex_);
    outcomes_ = std::move(result);
}

}  // namespace quirewell
