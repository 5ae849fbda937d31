/*
 * Decides whether the tour is due, from its own flag first and then from traces of earlier use.
 */
#include "core/settings/FirstRun.h"

namespace quirewell::FirstRun {

bool usedBefore(const SettingsAccess& settings) {
    // Only presence is tested, so a stored false counts as earlier use too.
    for (std::string_view key : earlierUseKeys)
        if (settings.contains(std::string(key))) return true;
    return false;
}

bool shouldShowTour(const SettingsAccess& settings) {
    if (settings.boolean(std::string(tourSeenKey)) == true) return false;
    return !usedBefore(settings);
}

void markSeen(SettingsAccess& settings) { settings.setBoolean(std::string(tourSeenKey), true); }

}  // namespace quirewell::FirstRun
