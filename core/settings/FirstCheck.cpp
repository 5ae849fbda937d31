/*
 * Keeps one Boolean in three states: absent until settle runs, false while the parameter is due,
 * true once it is not.
 */
#include "core/settings/FirstCheck.h"

#include "core/settings/FirstRun.h"

namespace quirewell::FirstCheck {

void settle(SettingsAccess& standard) {
    const std::string key(sentKey);
    // Without this return, a later launch could find earlier-use keys and turn a pending false
    // into true.
    if (standard.contains(key)) return;
    standard.setBoolean(key, FirstRun::usedBefore(standard));
}

std::vector<std::map<std::string, std::string>> parameters(const SettingsAccess& standard) {
    // An absent key reads as none, which does not equal false, so an unsettled store adds no
    // parameter.
    if (standard.boolean(std::string(sentKey)) == false) return {{{"key", "first"}, {"value", "1"}}};
    return {};
}

void markSent(SettingsAccess& standard) { standard.setBoolean(std::string(sentKey), true); }

}  // namespace quirewell::FirstCheck
