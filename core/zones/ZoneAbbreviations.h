#pragma once
// Zone abbreviations for the time-zone search. ICU has no dictionary of them,
// so the common ones live here, each with the zone it usually names; through
// that zone's English generic name an abbreviation reaches every zone that
// shares the name ("cest" finds every Central European zone).

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Date.h"

namespace quirewell {

class TimeZone;

class ZoneAbbreviations {
public:
    struct Entry {
        std::string_view abbreviation;
        std::string_view identifier;
    };
    static const std::vector<Entry>& dictionary();

    // Folds with `fold`; the table is keyed by the zones' English generic names,
    // which `englishName` gives for an identifier (absent for no name or no zone).
    using Fold = std::string (*)(std::string_view);
    using EnglishName = std::function<std::optional<std::string>(std::string_view identifier)>;
    ZoneAbbreviations(const EnglishName& englishName, Fold fold);

    // The folded abbreviations of a zone: those of its English generic name, its
    // own dictionary entries and the tz database's abbreviation at `now`.
    std::set<std::string> of(const TimeZone& zone, const std::optional<std::string>& englishName, Date now) const;

private:
    Fold fold_;
    std::map<std::string, std::set<std::string>> byEnglishName_;
};

}  // namespace quirewell
