#pragma once
// The calendar behind the date-range menu: Gregorian dates in one time zone,
// with the clock time kept across month and day steps, days that start when
// the zone says (a 23- or 25-hour day is still one day) and clock times that a
// transition skips moved forward by the gap.

#include "Quirewell/model/RangeChoice.h"
#include "core/base/Date.h"
#include "core/store/Conversation.h"
#include "core/tz/TimeZone.h"

namespace quirewell::RangeDates {

// The range a choice covers when read at `now` in `zone`.
DateRange range(RangeChoice choice, Date now, const TimeZone& zone, Date customStart, Date customEnd);

// The first moment of the day that holds `date`.
Date startOfDay(Date date, const TimeZone& zone);
// The first moment of the next day.
Date startOfNextDay(Date date, const TimeZone& zone);
// The same clock time `months` calendar months earlier or later, the day of
// the month clamped to the month's length.
Date addingMonths(Date date, int months, const TimeZone& zone);
Date addingDays(Date date, int days, const TimeZone& zone);
// The first moment of the calendar year that holds `date`, shifted by `years`.
Date startOfYear(Date date, int years, const TimeZone& zone);

}  // namespace quirewell::RangeDates
