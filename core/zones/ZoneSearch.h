#pragma once
// The search behind the time-zone picker: built once from a language, a moment
// and a list of zone identifiers, then asked typed queries naming a city, a
// country, a region, a zone name, an abbreviation or a GMT offset.
//
// Building asks ICU and the tz database for every zone's names and folds every
// key; a search is then one linear pass of plain string tests over the prepared
// zones, cheap enough for every keystroke. A built ZoneSearch never changes and
// may be used from any thread; its offsets and abbreviations are those of `now`.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Date.h"
#include "core/intl/Locale.h"

namespace quirewell {

class ZoneSearch {
public:
    struct Zone {
        std::string identifier;              // "Europe/Paris"
        std::string city;                    // "Paris"; "Knox, Indiana"
        std::optional<std::string> country;  // in the search's language; absent when unknown
        std::string name;                    // the generic name, or the city when there is none
        int64_t offset = 0;                  // seconds east of GMT at the search's moment

        std::string gmt() const;  // "GMT+1", "GMT−3:30"

        // Folded search keys.
        std::string cityKey;
        std::vector<std::string> cityWords;
        std::vector<std::string> countryWords;
        std::set<std::string> abbreviations;
        std::vector<std::string> nameWords;
        std::vector<std::string> words;  // the distinct words of the three lists
        std::string all;                 // every key, for the substring test

        bool operator==(const Zone&) const = default;
    };

    using Countries = std::map<std::string, std::string>;  // zone identifier → country code

    // Without a country map the system's zone.tab is read. Identifiers the
    // time-zone layer does not know, and repeats, are left out.
    ZoneSearch(const Locale& locale, Date now, const std::vector<std::string>& identifiers,
               std::optional<Countries> countries = std::nullopt);

    // Ordered by city key, then identifier.
    const std::vector<Zone>& zones() const { return zones_; }

    // The matching zones, best first; every zone for a blank query.
    std::vector<const Zone*> search(std::string_view query) const;
    // The rank (0 best … 5) of a stored zone for the query; 0 for a blank query;
    // absent when the zone is not stored or does not match.
    std::optional<int> rank(std::string_view identifier, std::string_view query) const;
    const Zone* zone(std::string_view identifier) const;

    static std::string fold(std::string_view text);
    static std::vector<std::string> words(std::string_view text);
    // The identifier's last part with spaces for underscores.
    static std::string city(std::string_view identifier);
    // The GMT offset the query spells ("+5:30", "utc-3", "gmt"), in seconds.
    static std::optional<int64_t> offset(std::string_view query);
    static std::optional<int> rank(const Zone& zone, std::string_view foldedQuery,
                                   const std::vector<std::string>& queryWords, std::optional<int64_t> queryOffset);

    // The zones of the system's zone table that the time-zone layer knows.
    static std::vector<std::string> systemIdentifiers();

private:
    std::vector<Zone> zones_;
    std::map<std::string, size_t, std::less<>> byIdentifier_;
};

}  // namespace quirewell
