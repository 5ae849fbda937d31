/*
 * Owns the process's one crash-report worker and the settings it shares with the interface.
 * startSoon builds a reporter from the bundle identifier, the data-folder state, the endpoint and
 * those settings, and hands it to a worker held behind a mutex; stop takes the worker out and ends
 * it. The settings are opened on first use and then kept for the process.
 */
#include "Quirewell/crash/CrashReporting.h"

#include <QDir>

#include <mutex>

#include "Quirewell/model/StoreSettingsAccess.h"
#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/crash-reports/CrashCapture.h"
#include "Quirewell/crash-reports/CrashReportWorker.h"
#include "Quirewell/crash-reports/CurlTransport.h"
#include "Quirewell/crash-reports/QuirewellCrashReports.h"
#include "core/text/ExportText.h"

namespace quirewell::CrashReporting {
namespace {

std::mutex workerMutex;
std::unique_ptr<CrashReportWorker>& worker() {
    static std::unique_ptr<CrashReportWorker> running;
    return running;
}

}  // namespace

std::shared_ptr<SettingsAccess> openDefaults(bool syntheticData, const QString& folder) {
    if (!syntheticData) return std::make_shared<StoreSettingsAccess>(AppDefaults::store());
    const QString file = QDir(folder).filePath(QString::fromStdString(QuirewellCrashReports::syntheticSuite) + ".ini");
    // The throw-away store is handed over by move, while the normal branch above passes on the
    // app's own store.
    auto suite = std::make_unique<SettingsStore>(file);
    suite->wipe();
    return std::make_shared<StoreSettingsAccess>(std::move(suite));
}

std::string endpoint() { return "https://" + std::string(ExportText::site) + "/api/crash"; }

void installCapture() {
    CrashCapture::install({BuildEnvironment::builtIdentifier(), QuirewellCrashReports::processName,
                           QuirewellCrashReports::version(), QuirewellCrashReports::buildNumber()});
}

std::shared_ptr<SettingsAccess> defaults() {
    static const std::shared_ptr<SettingsAccess> settings =
        openDefaults(AppModel::dataFolder().has_value(), AppDefaults::folder());
    return settings;
}

void startSoon() {
    // Qt has loaded its plugins by now; crash logs should name them.
    CrashCapture::refreshImages();
    const std::string bundle = BuildEnvironment::current().bundleIdentifier();
    const bool syntheticData = AppModel::dataFolder().has_value();
    std::optional<CrashReporter> reporter =
        QuirewellCrashReports::reporter(bundle, syntheticData, endpoint(), defaults(), std::make_shared<CurlTransport>());
    if (!reporter) return;
    std::lock_guard lock(workerMutex);
    // A second call while a worker is held leaves the first one running and drops the new
    // reporter.
    if (worker()) return;
    worker() = std::make_unique<CrashReportWorker>(std::move(*reporter));
    worker()->start();
}

void stop() {
    // The worker is moved out under the lock and stopped after the lock is released, so
    // isScheduled answers false at once and does not wait for the join. A second call finds
    // nothing and returns.
    std::unique_ptr<CrashReportWorker> running;
    {
        std::lock_guard lock(workerMutex);
        running = std::move(worker());
    }
    if (running) running->stop();
}

bool isScheduled() {
    std::lock_guard lock(workerMutex);
    return worker() != nullptr;
}

}  // namespace quirewell::CrashReporting
