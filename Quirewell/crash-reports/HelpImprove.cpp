#include "Quirewell/crash-reports/HelpImprove.h"

namespace quirewell::HelpImprove {

bool isOn(const SettingsAccess& settings) { return settings.boolean(enabledKey).value_or(false); }

void set(bool on, SettingsAccess& settings, Date now) {
    if (on) {
        if (!isOn(settings)) settings.setNumber(sinceKey, now.unixSeconds());
    } else {
        settings.remove(sinceKey);
        settings.remove(sentKey);
    }
    settings.setBoolean(enabledKey, on);
}

}  // namespace quirewell::HelpImprove
