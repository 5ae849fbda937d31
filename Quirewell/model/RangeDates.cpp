/*
 * Turns a range choice into instants by way of the calendar. An instant is read as wall-clock time
 * in the zone, days, months or years are counted on the civil date, and the result is turned back
 * into an instant with clock changes taken into account. Counting in fixed seconds instead would
 * drift by an hour across such a change.
 */
#include "Quirewell/model/RangeDates.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quirewell::RangeDates {
namespace {

using namespace std::chrono;

constexpr double secondsPerDay = 86400;

double offsetSeconds(double unixSeconds, const TimeZone& zone) {
    return static_cast<double>(zone.offsetAt(Date::fromUnixSeconds(unixSeconds)).milliseconds) / 1000.0;
}

// A wall-clock reading: the civil day and the seconds into it.
struct Wall {
    year_month_day day;
    double seconds = 0;
};

Wall wallAt(Date date, const TimeZone& zone) {
    const double local = date.unixSeconds() + offsetSeconds(date.unixSeconds(), zone);
    // Rounded down, not towards zero, so times before 1970 work: a local time of -3600 is day -1
    // with 82,800 seconds into it.
    const double days = std::floor(local / secondsPerDay);
    return {year_month_day{sys_days{std::chrono::days{static_cast<int64_t>(days)}}}, local - days * secondsPerDay};
}

enum class Gap { startOfDay, keepClock };

// The instant the zone's clocks read `wall`: the earlier one where a clock time
// comes twice; where it never comes, the transition itself (for a day's start)
// or the instant as far past the transition as the time lies past its start.
Date instant(const Wall& wall, const TimeZone& zone, Gap gap) {
    const double local = static_cast<double>(sys_days{wall.day}.time_since_epoch().count()) * secondsPerDay + wall.seconds;
    // The zone's offsets a day to either side serve as the two candidates; near a clock change
    // they are the old and the new one.
    const double offsetBefore = offsetSeconds(local - secondsPerDay, zone);
    const double offsetAfter = offsetSeconds(local + secondsPerDay, zone);
    const double before = local - offsetBefore;
    const double after = local - offsetAfter;
    // A candidate counts only if the zone really has the assumed offset at that instant. On most
    // days both hold and are equal; at 01:30 on a night set back from -4 to -5 hours, 05:30 and
    // 06:30 UTC both hold and the earlier wins.
    const bool beforeReads = offsetSeconds(before, zone) == offsetBefore;
    const bool afterReads = offsetSeconds(after, zone) == offsetAfter;
    if (beforeReads && afterReads) return Date::fromUnixSeconds(std::min(before, after));
    if (beforeReads) return Date::fromUnixSeconds(before);
    if (afterReads) return Date::fromUnixSeconds(after);
    // The time was skipped. With clocks going from 02:00 to 03:00 and the offset from -5 to -4
    // hours, 02:30 gives 06:30 and 07:30 UTC. The search for the transition starts from the
    // earlier and finds 07:00; keepClock takes the later, which reads 03:30.
    const double early = std::min(before, after);
    if (gap == Gap::startOfDay)
        if (auto transition = zone.nextTransition(Date::fromUnixSeconds(early))) return *transition;
    return Date::fromUnixSeconds(std::max(before, after));
}

// Keeps a day the month does not have from making an invalid date: the 31st becomes the 28th or
// 29th in February.
year_month_day clampedDay(year_month ym, day d) {
    const year_month_day_last last{ym.year(), month_day_last{ym.month()}};
    return year_month_day{ym.year(), ym.month(), std::min(d, last.day())};
}

}  // namespace

Date startOfDay(Date date, const TimeZone& zone) {
    return instant({wallAt(date, zone).day, 0}, zone, Gap::startOfDay);
}

Date startOfNextDay(Date date, const TimeZone& zone) {
    // Steps the civil day, as a day with a clock change may last 23 or 25 hours.
    return instant({year_month_day{sys_days{wallAt(date, zone).day} + days{1}}, 0}, zone, Gap::startOfDay);
}

Date addingDays(Date date, int count, const TimeZone& zone) {
    const Wall wall = wallAt(date, zone);
    return instant({year_month_day{sys_days{wall.day} + days{count}}, wall.seconds}, zone, Gap::keepClock);
}

Date addingMonths(Date date, int count, const TimeZone& zone) {
    const Wall wall = wallAt(date, zone);
    const year_month ym = year_month{wall.day.year(), wall.day.month()} + months{count};
    return instant({clampedDay(ym, wall.day.day()), wall.seconds}, zone, Gap::keepClock);
}

Date startOfYear(Date date, int years, const TimeZone& zone) {
    const year y = wallAt(date, zone).day.year() + std::chrono::years{years};
    return instant({year_month_day{y, January, day{1}}, 0}, zone, Gap::startOfDay);
}

DateRange range(RangeChoice choice, Date now, const TimeZone& zone, Date customStart, Date customEnd) {
    switch (choice) {
        case RangeChoice::all: return DateRange::all();
        // The clock time is kept, so the range starts at the present time of day, not at midnight.
        case RangeChoice::last30: return {addingDays(now, -30, zone), std::nullopt};
        // Three calendar months, not 90 days: from 31 May it reaches back to the last day of
        // February.
        case RangeChoice::last90: return {addingMonths(now, -3, zone), std::nullopt};
        case RangeChoice::thisYear: return {startOfYear(now, 0, zone), std::nullopt};
        case RangeChoice::lastYear:
            // Ends just short of this year's start, so the two years do not overlap.
            return {startOfYear(now, -1, zone), startOfYear(now, 0, zone).adding(-0.001)};
        case RangeChoice::custom: {
            // The two dates may come in either order, and the later day is included whole: 5 March
            // and 2 March give the start of 2 March until just short of 6 March.
            const Date first = std::min(customStart, customEnd);
            const Date last = std::max(customStart, customEnd);
            return {startOfDay(first, zone), startOfNextDay(last, zone).adding(-0.001)};
        }
    }
    return DateRange::all();
}

}  // namespace quirewell::RangeDates
