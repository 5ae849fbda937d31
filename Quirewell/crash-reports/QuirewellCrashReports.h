#pragma once
// This app's fixed crash-report configuration, and whether this process may
// report at all: only the release build, and never while a data folder is in use.

#include <memory>
#include <optional>
#include <string>

#include "Quirewell/crash-reports/CrashReporter.h"

namespace quirewell::QuirewellCrashReports {

inline const std::string app = "quirewell";
inline const std::string processName = "Quirewell";
// The release build's identifier, the one the app's release build carries.
extern const std::string releaseBundleID;
// A throw-away settings suite for runs over a data folder.
extern const std::string syntheticSuite;

// The version and build numbers written into crash logs.
std::string version();
std::string buildNumber();

CrashReporter::Config config(const std::string& bundleID, const std::string& endpoint);
bool mayReport(const std::optional<std::string>& bundleID, bool syntheticData);
std::optional<CrashReporter> reporter(const std::optional<std::string>& bundleID, bool syntheticData,
                                      const std::string& endpoint,
                                      std::shared_ptr<SettingsAccess> settings,
                                      std::shared_ptr<CrashTransport> transport);

}  // namespace quirewell::QuirewellCrashReports
