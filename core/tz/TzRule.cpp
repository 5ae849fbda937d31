/*
 * Parses a POSIX TZ string into a TzRule and computes the instants at which its changes fall.
 * TzRule::parse drives a Parser from left to right: standard name and offset, then optionally a
 * daylight name and offset, then the two change days. Change::instant turns a change day into UTC
 * seconds for a given year, and daylightAllYear compares such instants to see whether standard
 * time ever gets a turn. Malformed text throws a Failure that quotes the whole string.
 */
#include "core/tz/TzRule.h"

#include <cctype>

#include "core/base/CivilDate.h"

namespace quirewell {

namespace {

[[noreturn]] void fail(std::string_view text, const char* why) {
    throw TzRule::Failure("TZ rule \"" + std::string(text) + "\": " + why);
}

int daysInMonth(int64_t year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    bool atEnd() const { return position_ == text_.size(); }
    // The zero at the end is neither a digit nor a letter, so loops that test peek() stop there
    // without a check of their own.
    char peek() const { return atEnd() ? '\0' : text_[position_]; }
    bool accept(char c) {
        if (peek() != c) return false;
        ++position_;
        return true;
    }
    void expect(char c, const char* why) {
        if (!accept(c)) fail(text_, why);
    }

    // The quoted form also admits digits and signs: "<+1245>" gives "+1245". Without brackets the
    // name ends at the first character that is not a letter, so "EST5" gives "EST" and leaves the
    // 5 for the offset.
    std::string name() {
        std::string out;
        if (accept('<')) {
            while (!atEnd() && peek() != '>') {
                const char c = text_[position_++];
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-') fail(text_, "bad name");
                out += c;
            }
            expect('>', "unterminated name");
        } else {
            while (std::isalpha(static_cast<unsigned char>(peek()))) out += text_[position_++];
        }
        if (out.size() < 3) fail(text_, "name too short");
        return out;
    }

    // A digit beyond maxDigits is an error, not the start of the next field. The digit limit also
    // keeps value from overflowing before it is compared with maxValue.
    int number(int maxDigits, int maxValue) {
        int value = 0;
        int digits = 0;
        while (std::isdigit(static_cast<unsigned char>(peek())) && digits < maxDigits) {
            value = value * 10 + (text_[position_++] - '0');
            ++digits;
        }
        if (digits == 0 || std::isdigit(static_cast<unsigned char>(peek())) || value > maxValue) {
            fail(text_, "bad number");
        }
        return value;
    }

    // [+-]hh[:mm[:ss]] with hours up to maxHours.
    int32_t duration(int maxHours) {
        int sign = 1;
        if (accept('-')) sign = -1;
        else accept('+');
        int32_t seconds = number(3, maxHours) * 3600;
        if (accept(':')) {
            seconds += number(2, 59) * 60;
            if (accept(':')) seconds += number(2, 59);
        }
        // The sign covers minutes and seconds too: "-2:30" is -(7200 + 1800) = -9000.
        return sign * seconds;
    }

    bool startsOffset() const {
        const char c = peek();
        return c == '+' || c == '-' || std::isdigit(static_cast<unsigned char>(c));
    }

    // Reads "J60", "59" or "M3.2.0", each with an optional time such as "/2:45". Without a time,
    // the default of 7200 seconds, 02:00, stays in place.
    TzRule::Change change() {
        TzRule::Change c;
        if (accept('J')) {
            c.form = TzRule::Change::Day::julian;
            c.day = number(3, 365);
            if (c.day == 0) fail(text_, "bad day");
        } else if (accept('M')) {
            c.form = TzRule::Change::Day::monthWeek;
            c.month = number(2, 12);
            expect('.', "bad month rule");
            c.week = number(1, 5);
            expect('.', "bad month rule");
            c.weekday = number(1, 6);
            if (c.month == 0 || c.week == 0) fail(text_, "bad month rule");
        } else {
            c.form = TzRule::Change::Day::zeroBased;
            c.day = number(3, 365);
        }
        if (accept('/')) c.seconds = duration(167);
        return c;
    }

private:
    std::string_view text_;
    size_t position_ = 0;
};

}  // namespace

int64_t TzRule::Change::instant(int year, int32_t offsetBefore) const {
    int64_t date = 0;  // days since 1970
    switch (form) {
        // Day 60 is March 1 in every year. In a common year that is January 1 plus 59 days; in a
        // leap year February 29 lies before it, so one more day is added.
        case Day::julian: date = daysFromCivil(year, 1, 1) + (day - 1) + (isLeapYear(year) && day >= 60 ? 1 : 0); break;
        case Day::zeroBased: date = daysFromCivil(year, 1, 1) + day; break;
        case Day::monthWeek: {
            const int64_t first = daysFromCivil(year, month, 1);
            // The remainder is negative for dates before 1970; adding 7 brings it back into range,
            // and 4 is Thursday counted from Sunday as 0.
            const int firstWeekday = static_cast<int>(((first % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
            // M3.2.0 in 2024: March 1 is a Friday (5), so the first Sunday is 1 + 2 = 3 and the
            // second is the 10th. Week 5 may pass the month's end, and the loop then steps back:
            // M10.5.0 in 2024 gives 34, then 27.
            int dayOfMonth = 1 + (weekday - firstWeekday + 7) % 7 + (week - 1) * 7;
            while (dayOfMonth > daysInMonth(year, month)) dayOfMonth -= 7;
            date = first + dayOfMonth - 1;
            break;
        }
    }
    // Subtracting the offset turns wall time into UTC: 02:00 at -18000 is 07:00 UTC.
    return date * 86400 + seconds - offsetBefore;
}

TzRule TzRule::parse(std::string_view text) {
    Parser in(text);
    TzRule rule;
    rule.standard.name = in.name();
    // POSIX counts west as positive, so "EST5" becomes -18000. A daylight offset left out is one
    // hour ahead of standard: -14400 for "EST5EDT".
    rule.standard.utcOffset = -in.duration(24);
    if (in.atEnd()) return rule;

    TzRule::LocalTime daylight;
    daylight.name = in.name();
    daylight.utcOffset = in.startsOffset() ? -in.duration(24) : rule.standard.utcOffset + 3600;
    rule.daylight = daylight;
    if (in.atEnd()) {
        // POSIX leaves the rule to the implementation; this is the one glibc uses.
        rule.daylightStarts = {Change::Day::monthWeek, 0, 3, 2, 0, 7200};
        rule.daylightEnds = {Change::Day::monthWeek, 0, 11, 1, 0, 7200};
        return rule;
    }
    in.expect(',', "expected a rule");
    rule.daylightStarts = in.change();
    in.expect(',', "expected the end of daylight time");
    rule.daylightEnds = in.change();
    if (!in.atEnd()) fail(text, "trailing text");
    return rule;
}

bool TzRule::daylightAllYear() const {
    if (!daylight) return false;
    constexpr int year = 2001;
    // Each change is read in the time in force before it: the end in daylight time, the start in
    // standard time. For "EST5EDT,0/0,J365/25" the end of 2001 and the start of 2002 both fall on
    // January 1, 2002 at 05:00 UTC, so standard time has no length and the result is true.
    const int64_t ends = daylightEnds.instant(year, daylight->utcOffset);
    const int64_t startsAgain = daylightStarts.instant(year + 1, standard.utcOffset);
    const int64_t startsSameYear = daylightStarts.instant(year, standard.utcOffset);
    // Standard time would run from the end to whichever start comes next.
    const int64_t next = startsSameYear >= ends ? startsSameYear : startsAgain;
    return next <= ends;
}

}  // namespace quirewell
