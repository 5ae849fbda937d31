#pragma once
// The rule a TZif footer holds: a POSIX TZ string such as "EST5EDT,M3.2.0,M11.1.0"
// or "<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45", with the extensions of
// RFC 8536 (rule times from -167 to 167 hours). Malformed text throws
// TzRule::Failure.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace quirewell {

struct TzRule {
    struct LocalTime {
        std::string name;
        int32_t utcOffset = 0;  // seconds east of UTC (POSIX writes the opposite sign)
    };

    // A day of the year and the local wall time of the change, in the time then in force.
    struct Change {
        enum class Day { julian, zeroBased, monthWeek };
        Day form = Day::monthWeek;
        int day = 0;      // julian: 1..365, never counting February 29; zeroBased: 0..365
        int month = 0;    // monthWeek: 1..12
        int week = 0;     // monthWeek: 1..5, 5 meaning the last
        int weekday = 0;  // monthWeek: 0 (Sunday) .. 6
        int32_t seconds = 7200;

        // The change in the given year, as seconds since 1970 UTC, when the local
        // time before it is `offsetBefore` east of UTC.
        int64_t instant(int year, int32_t offsetBefore) const;
    };

    LocalTime standard;
    std::optional<LocalTime> daylight;
    Change daylightStarts;  // meaningful only with daylight
    Change daylightEnds;

    struct Failure : std::exception {
        explicit Failure(std::string d) : detail(std::move(d)) {}
        std::string detail;
        const char* what() const noexcept override { return detail.c_str(); }
    };

    static TzRule parse(std::string_view text);

    // Daylight time all year: each year's end of daylight time is the next start.
    bool daylightAllYear() const;
};

}  // namespace quirewell
