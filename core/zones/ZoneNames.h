#pragma once
// The localized names the time-zone search shows and matches for one zone:
// its generic name, and every generic, standard and daylight name in the
// search's language and in English, without repeats.

#include <optional>
#include <string>
#include <vector>

#include "core/base/Date.h"
#include "core/intl/Locale.h"
#include "core/tz/TimeZone.h"

namespace quirewell {

struct ZoneNames {
    std::string name;                // the generic name, or the fallback when there is none
    std::vector<std::string> all;    // `name` first
    std::optional<std::string> englishGeneric;

    static ZoneNames of(const TimeZone& zone, const Locale& locale, const Locale& english, Date now,
                        const std::string& fallback);
};

}  // namespace quirewell
