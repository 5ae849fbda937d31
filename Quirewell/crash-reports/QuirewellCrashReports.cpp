/*
 * Takes the release identifier, version and build number from macros set by the build, and makes a
 * reporter only when the running bundle passes the gate in `mayReport`.
 */
#include "Quirewell/crash-reports/QuirewellCrashReports.h"

namespace quirewell::QuirewellCrashReports {

const std::string releaseBundleID = QUIREWELL_RELEASE_IDENTIFIER;
// Must stay below `releaseBundleID`: both are built at start-up in the order written here.
const std::string syntheticSuite = releaseBundleID + ".dev.synthetic-run";

std::string version() { return QUIREWELL_VERSION; }
std::string buildNumber() { return QUIREWELL_BUILD_NUMBER; }

CrashReporter::Config config(const std::string& bundle, const std::string& endpoint) {
    return CrashReporter::Config(app, {processName}, bundle, endpoint);
}

// The identifier must match exactly; an absent one refuses.
bool mayReport(const std::optional<std::string>& bundle, bool syntheticData) {
    return bundle && *bundle == releaseBundleID && !syntheticData;
}

std::optional<CrashReporter> reporter(const std::optional<std::string>& bundle, bool syntheticData,
                                      const std::string& endpoint,
                                      std::shared_ptr<SettingsAccess> settings,
                                      std::shared_ptr<CrashTransport> transport) {
    // Passing this check also guarantees that `bundle` holds a value for `*bundle` below.
    if (!mayReport(bundle, syntheticData)) return std::nullopt;
    return CrashReporter(config(*bundle, endpoint), std::move(transport), std::move(settings));
}

}  // namespace quirewell::QuirewellCrashReports
