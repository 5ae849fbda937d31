#include "Quirewell/crash-reports/HelpImprove.h"

namespace quirewell::HelpImprove {

bool isOn(const CrashSettings& settings) { return settings.flag(enabledKey); }

void set(bool on, CrashSettings& settings, Date now) {
    if (on) {
        if (!isOn(settings)) settings.setNumber(sinceKey, now.unixSeconds());
    } else {
        settings.remove(sinceKey);
        settings.remove(sentKey);
    }
    settings.setFlag(enabledKey, on);
}

}  // namespace quirewell::HelpImprove
