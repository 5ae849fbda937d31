// Date ranges in the app's zone: whole days across DST changes, year ends,
// months of different lengths, and the raw values and titles of the menu.

#include <gtest/gtest.h>

#include "Quirewell/model/RangeChoice.h"
#include "Quirewell/model/RangeDates.h"
#include <QDateTime>

namespace quirewell {
namespace {

Date at(const std::string& iso) {
    const QDateTime parsed = QDateTime::fromString(QString::fromStdString(iso), Qt::ISODateWithMs);
    EXPECT_TRUE(parsed.isValid()) << iso;
    return Date::fromUnixMilliseconds(parsed.toMSecsSinceEpoch());
}

TimeZone zone(const char* identifier) {
    auto found = TimeZone::named(identifier);
    EXPECT_TRUE(found) << identifier;
    return found.value_or(TimeZone::current());
}

struct CustomCase {
    const char* zone;
    const char* start;
    const char* end;
    const char* from;  // expected, as an instant
    const char* to;
};

TEST(RangeDates, CustomRangesCoverWholeDaysEvenOnShortAndLongDays) {
    const CustomCase cases[] = {
        // 2024-03-10 has 23 hours in Los Angeles, 2024-11-03 has 25.
        {"America/Los_Angeles", "2024-03-10T12:00:00-07:00", "2024-03-10T12:00:00-07:00", "2024-03-10T08:00:00Z",
         "2024-03-11T06:59:59.999Z"},
        {"America/Los_Angeles", "2024-11-03T12:00:00-08:00", "2024-11-03T12:00:00-08:00", "2024-11-03T07:00:00Z",
         "2024-11-04T07:59:59.999Z"},
        // Lisbon: 2024-03-31 (23 h) and 2024-10-27 (25 h).
        {"Europe/Lisbon", "2024-03-31T12:00:00+01:00", "2024-03-31T12:00:00+01:00", "2024-03-31T00:00:00Z",
         "2024-03-31T22:59:59.999Z"},
        {"Europe/Lisbon", "2024-10-27T12:00:00Z", "2024-10-27T12:00:00Z", "2024-10-26T23:00:00Z",
         "2024-10-27T23:59:59.999Z"},
        // Start after end: swapped, still whole days.
        {"Europe/Lisbon", "2024-03-10T09:00:00Z", "2024-03-02T18:00:00Z", "2024-03-02T00:00:00Z",
         "2024-03-10T23:59:59.999Z"},
        // Across a year end.
        {"America/Los_Angeles", "2024-12-31T23:30:00-08:00", "2025-01-01T00:30:00-08:00", "2024-12-31T08:00:00Z",
         "2025-01-02T07:59:59.999Z"},
    };
    for (const CustomCase& c : cases) {
        const DateRange range = RangeDates::range(RangeChoice::custom, at("2025-06-01T00:00:00Z"), zone(c.zone),
                                                  at(c.start), at(c.end));
        EXPECT_EQ(range.start, at(c.from)) << c.zone << " " << c.start;
        ASSERT_TRUE(range.end);
        EXPECT_NEAR(range.end->seconds, at(c.to).seconds, 1e-6) << c.zone << " " << c.start;
    }
}

TEST(RangeDates, YearsAndRelativeChoicesInTheZone) {
    const TimeZone la = zone("America/Los_Angeles");
    const TimeZone lisbon = zone("Europe/Lisbon");
    // Read on 1 January 00:00:00 local: last year is the whole previous year.
    const DateRange lastYear = RangeDates::range(RangeChoice::lastYear, at("2025-01-01T00:00:00-08:00"), la, {}, {});
    EXPECT_EQ(lastYear.start, at("2024-01-01T08:00:00Z"));
    EXPECT_NEAR(lastYear.end->seconds, at("2025-01-01T07:59:59.999Z").seconds, 1e-6);
    // The same instant is still 2024 in nothing but Los Angeles: Lisbon already counts 2025.
    EXPECT_EQ(RangeDates::range(RangeChoice::thisYear, at("2025-01-01T08:00:00Z"), lisbon, {}, {}).start,
              at("2025-01-01T00:00:00Z"));
    EXPECT_EQ(RangeDates::range(RangeChoice::thisYear, at("2025-01-01T07:59:00Z"), la, {}, {}).start,
              at("2024-01-01T08:00:00Z"));
    // Thirty days back keeps the clock time across the spring change.
    EXPECT_EQ(RangeDates::range(RangeChoice::last30, at("2024-03-20T12:00:00-07:00"), la, {}, {}).start,
              at("2024-02-19T12:00:00-08:00"));
    // Three months back from 31 May is the last day of February.
    EXPECT_EQ(RangeDates::range(RangeChoice::last90, at("2024-05-31T10:00:00+01:00"), lisbon, {}, {}).start,
              at("2024-02-29T10:00:00Z"));
    EXPECT_FALSE(RangeDates::range(RangeChoice::last90, at("2024-05-31T10:00:00Z"), lisbon, {}, {}).end);
    EXPECT_TRUE(RangeDates::range(RangeChoice::all, at("2024-05-31T10:00:00Z"), lisbon, {}, {}).isAll());
    // A clock time the spring change skips moves forward by the gap.
    EXPECT_EQ(RangeDates::addingDays(at("2024-03-11T02:30:00-07:00"), -1, la), at("2024-03-10T03:30:00-07:00"));
}

TEST(RangeDates, RawValuesAndTitles) {
    for (RangeChoice choice : RangeChoices::allCases)
        EXPECT_EQ(RangeChoices::fromRaw(RangeChoices::rawValue(choice)), choice);
    for (const char* raw : {"", "All", "last 30", "year", "custom "}) EXPECT_FALSE(RangeChoices::fromRaw(raw)) << raw;
    EXPECT_EQ(RangeChoices::title(RangeChoice::custom), QString::fromUtf8("Custom Dates\u2026"));
    EXPECT_EQ(RangeChoices::title(RangeChoice::last90), "Last 3 Months");
}

}  // namespace
}  // namespace quirewell
