#pragma once
// FirstCheck: the update checks of a new installation carry the parameter
// "first" = "1" until a feed has loaded once; an installation that was used
// before this rule first ran never sends it. Always given the standard store.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/SettingsAccess.h"

namespace quirewell::FirstCheck {

inline constexpr std::string_view sentKey = "morrowfen.firstCheckSent";

// Once per launch: an unsettled store becomes false (new) or true (used before).
void settle(SettingsAccess& standard);
// The extra parameters of an update check: {"key": "first", "value": "1"} while
// the key holds false, else none.
std::vector<std::map<std::string, std::string>> parameters(const SettingsAccess& standard);
// A feed has loaded: the parameter is never sent again.
void markSent(SettingsAccess& standard);

}  // namespace quirewell::FirstCheck
