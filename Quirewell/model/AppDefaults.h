#pragma once
// AppDefaults: the app's settings store. The standard store is the INI file
// ("Quirewell", "Quirewell") in the user's settings folder; a development
// build may name a suite instead (QUIREWELL_DEFAULTS, "quirewell-" and a plain
// file name), its own file in the same folder, wiped once when
// QUIREWELL_DEFAULTS_FRESH is "1". Both are fixed at first use for the life of
// the process.

#include <QString>

#include <memory>
#include <optional>
#include <string>

#include "Quirewell/model/BuildEnvironment.h"
#include "Quirewell/model/SettingsStore.h"

namespace quirewell::AppDefaults {

inline constexpr const char* organization = "Quirewell";
inline constexpr const char* application = "Quirewell";
inline constexpr const char* suitePrefix = "quirewell-";

// The suite this environment names; none for a release build, a missing
// variable, or a value that is not "quirewell-" and a plain file name.
std::optional<std::string> suiteName(const BuildEnvironment& environment);
// The folder that holds the standard store and every suite.
QString folder();
// The store this environment chooses within `folder`: the suite (wiped when
// asked), or the standard store when there is none or it cannot be read.
std::unique_ptr<SettingsStore> open(const BuildEnvironment& environment, const QString& folder);

// Fixed at first use.
std::optional<std::string> suiteName();
SettingsStore& store();
// The standard store itself, whichever store the app uses.
SettingsStore& standard();

}  // namespace quirewell::AppDefaults
