#pragma once
// Finds this app's crash logs written after the user opted in, turns each into
// a scrubbed CrashReport, posts it and remembers which files are done: at most
// `perLaunch` files per run, oldest first. Every failure becomes an outcome or
// a file skipped; nothing throws. The opt-in flag is read again before every
// post and every mark, so switching reporting off stops a run under way.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Date.h"
#include "core/settings/SettingsAccess.h"
#include "Quirewell/crash-reports/CrashTransport.h"

namespace quirewell {

class CrashReporter {
public:
    // Logs larger than this are skipped like unreadable ones.
    static constexpr size_t maxLogBytes = 4u << 20;

    struct Config {
        std::string app;
        std::vector<std::string> processNames;
        std::string bundleID;
        std::string endpoint;  // where reports are posted, given by the app
        std::vector<std::filesystem::path> folders = systemFolders();
        size_t perLaunch = 3;
        double maxAge = 2'592'000;  // seconds
        // The texts of the pending logs together; the logs past it wait for a
        // later run. Room for more than `perLaunch` logs of the largest size.
        size_t maxPendingBytes = 4 * maxLogBytes;

        Config(std::string appName, std::vector<std::string> names, std::string bundle, std::string endpointURL)
            : app(std::move(appName)),
              processNames(std::move(names)),
              bundleID(std::move(bundle)),
              endpoint(std::move(endpointURL)) {}
    };

    struct Outcome {
        enum class Kind { sent, refused, unreadable, later, off, storeBuild };
        Kind kind;
        std::string file;  // empty for off and storeBuild

        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    struct Pending {
        std::string name;
        std::filesystem::path path;
        std::string text;
    };

    // At most this many candidate files are read in one run.
    static constexpr size_t maxCandidates = 200;
    static constexpr size_t sentListLimit = 200;

    CrashReporter(Config config, std::shared_ptr<CrashTransport> transport, std::shared_ptr<SettingsAccess> settings,
                  std::function<bool()> isStoreBuild = hasStoreReceipt);

    std::vector<Outcome> run(Date now, const CrashTransport::StopCheck& shouldStop = {});
    std::vector<Pending> pending(Date now) const;
    void markSent(const std::string& name);

    static std::vector<std::filesystem::path> systemFolders();
    // There is no app store on this platform; kept as the seam it is elsewhere.
    static bool hasStoreReceipt() { return false; }

    Config config;
    std::shared_ptr<CrashTransport> transport;
    std::shared_ptr<SettingsAccess> settings;
    std::function<bool()> isStoreBuild;

private:
    bool isOn() const;
};

}  // namespace quirewell
