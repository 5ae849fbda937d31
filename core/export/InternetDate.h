#pragma once
// Dates in the ISO 8601 internet date-and-time form: "2024-03-05T14:03:07-05:00",
// "2024-03-05T19:03:07Z" at a zero offset; whole seconds, no fraction.

#include <string>

#include "core/base/Date.h"
#include "core/tz/TimeZone.h"

namespace quirewell::InternetDate {

// The date in the zone's local time with the zone's offset at that moment;
// the proleptic Gregorian calendar, seconds rounded down.
std::string string(Date date, const TimeZone& zone);

}  // namespace quirewell::InternetDate
