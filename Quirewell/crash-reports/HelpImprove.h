#pragma once
// The user's opt-in to crash reports: a flag and the moment it was turned on.
// Turning it off forgets the moment and the list of logs already handled, so
// only crashes after a new opt-in are ever sent.

#include <string>

#include "core/base/Date.h"
#include "core/settings/SettingsAccess.h"

namespace quirewell::HelpImprove {

inline const std::string enabledKey = "HelpImprove.crashReports";
inline const std::string sinceKey = "HelpImprove.crashReports.since";  // seconds since 1970
inline const std::string sentKey = "HelpImprove.crashReports.sent";

bool isOn(const SettingsAccess& settings);
void set(bool on, SettingsAccess& settings, Date now);

}  // namespace quirewell::HelpImprove
