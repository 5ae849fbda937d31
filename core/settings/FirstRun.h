#pragma once
// FirstRun: whether the guided tour starts by itself at launch. It is due on
// an account where no tour has started and nothing shows earlier use.

#include <array>
#include <string_view>

#include "core/settings/SettingsAccess.h"

namespace quirewell::FirstRun {

inline constexpr std::string_view tourSeenKey = "tourSeen";

// The update checks' own state; no update framework is used, so the names are ours.
inline constexpr std::string_view launchedBeforeKey = "updates.launchedBefore";
inline constexpr std::string_view lastCheckTimeKey = "updates.lastCheckTime";
inline constexpr std::string_view automaticChecksKey = "updates.automaticChecks";

// Keys whose presence, with any value, shows that the app ran here before.
inline constexpr std::array<std::string_view, 7> earlierUseKeys{
    "lastLayout", "meName", "timeZone", "paper", launchedBeforeKey, lastCheckTimeKey, automaticChecksKey};

// True when any of the earlier-use keys holds a value.
bool usedBefore(const SettingsAccess& settings);

bool shouldShowTour(const SettingsAccess& settings);
void markSeen(SettingsAccess& settings);

}  // namespace quirewell::FirstRun
