/*
 * Turns an instant into date-and-time text using integer arithmetic once the seconds are rounded
 * down. string() adds the zone's offset, splits the sum into days and a second of the day, has
 * civilFromDays find the calendar date and writes each field with appendDigits. The offset follows
 * at the end, or "Z" when it is zero.
 */
#include "core/export/InternetDate.h"

#include <cmath>

#include "core/base/Numeric.h"

namespace quirewell::InternetDate {
namespace {

struct CivilDate {
    int64_t year;
    unsigned month;
    unsigned day;
};

// Days since 1970-01-01 to a proleptic Gregorian date.
CivilDate civilFromDays(int64_t days) {
    // Moves day 0 to 1 March of year 0, so a leap day falls at the end of a counted year. Day 0
    // becomes 719468: era 4, year 369 of the era, day 306 of the year, which comes out as 1
    // January 1970.
    days += 719468;
    // Division truncates toward zero, so negative days are lowered first: -1 gives era -1 and day
    // 146096 of it.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0, so January and February are 10 and 11 and belong to the next
    // calendar year, which the return adds.
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2), month, day};
}

// At least `width` digits, zero-padded.
void appendDigits(std::string& out, uint64_t value, size_t width) {
    // Enough for any value: the largest 64-bit number has 20 digits.
    char digits[24];
    size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (size_t i = n; i < width; ++i) out += '0';
    while (n > 0) out += digits[--n];
}

// Rounds down for negative values too: -1 second is day -1, leaving second 86399, or 23:59:59.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::string string(Date date, const TimeZone& zone) {
    const int64_t offset = zone.secondsFromGMT(date);
    // Dates that do not fit are shown as the epoch rather than wrapping around.
    const int64_t utcSeconds = Numeric::roundToInt64(std::floor(date.unixSeconds())).value_or(0);
    const int64_t local = Numeric::add(utcSeconds, offset).value_or(utcSeconds);
    const int64_t days = floorDiv(local, 86400);
    const int64_t secondOfDay = local - days * 86400;
    const CivilDate civil = civilFromDays(days);

    std::string text;
    text.reserve(32);
    if (civil.year < 0) text += '-';
    appendDigits(text, static_cast<uint64_t>(civil.year < 0 ? -civil.year : civil.year), 4);
    text += '-';
    appendDigits(text, civil.month, 2);
    text += '-';
    appendDigits(text, civil.day, 2);
    text += 'T';
    appendDigits(text, static_cast<uint64_t>(secondOfDay / 3600), 2);
    text += ':';
    appendDigits(text, static_cast<uint64_t>(secondOfDay / 60 % 60), 2);
    text += ':';
    appendDigits(text, static_cast<uint64_t>(secondOfDay % 60), 2);
    if (offset == 0) return text + "Z";
    // The sign is taken off before splitting: -12600 gives 3 and 30, written "-03:30".
    const auto magnitude = static_cast<uint64_t>(offset < 0 ? -offset : offset);
    text += offset < 0 ? '-' : '+';
    appendDigits(text, magnitude / 3600, 2);
    text += ':';
    appendDigits(text, magnitude / 60 % 60, 2);
    // Old local mean times have offsets with seconds; keep the text exact.
    if (magnitude % 60 != 0) {
        text += ':';
        appendDigits(text, magnitude % 60, 2);
    }
    return text;
}

}  // namespace quirewell::InternetDate
