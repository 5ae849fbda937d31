/*
 * Pins the wording and zone arithmetic of the dates in an export, in US English, Spanish and
 * Brazilian Portuguese. Three fixed instants serve as input, and two small helpers build the Dates
 * and the ExportText for a locale, so a test mostly compares one call with literal text. The
 * formatters come first, then headings and ranges, then the offsets a span of time meets and the
 * zone line that puts them into words. Expected strings spell out special characters as escapes,
 * because a thin space or a true minus sign looks like its plain counterpart in an editor.
 */
#include "core/export/Dates.h"
#include "core/export/ExportOptions.h"
#include "core/text/ExportText.h"

#include <gtest/gtest.h>

namespace quirewell {
namespace {

// In zones west of UTC this is still the same day: New York is at UTC-5 on this date, so 09:30
// becomes 04:30 on Friday, March 1.
const Date march1 = Date::fromUnixMilliseconds(1709285400000);    // 2024-03-01 09:30 UTC
const Date january1 = Date::fromUnixMilliseconds(1704067200000);  // 2024-01-01 00:00 UTC
const Date july1 = Date::fromUnixMilliseconds(1719835200000);     // 2024-07-01 12:00 UTC

// The zone must be one that TimeZone::named finds, since its result is dereferenced at once.
Dates datesIn(const char* locale, const char* zone) { return Dates(Locale(locale), *TimeZone::named(zone)); }

// One locale gives both the language of the words and the regional formatting, so the two cannot
// disagree within a test.
ExportText wordsIn(const char* locale) { return ExportText(ExportLanguage(Locale(locale)), Locale(locale)); }

struct FormatterCase {
    const char* locale;
    const char* time;
    const char* shortTime;
    const char* day;
    const char* dayShort;
    const char* month;
    const char* full;
    const char* date;
};

TEST(Dates, FormattersInEachLanguage) {
    // The English times have a narrow no-break space (U+202F) before AM, not a plain space.
    // Spanish writes the hour without a leading zero and Portuguese with one, which is why 4:30
    // and 04:30 both appear for the same instant.
    const FormatterCase cases[] = {
        {"en_US", "4:30:00\u202fAM", "4:30\u202fAM", "Friday, March 1, 2024", "Fri, Mar 1", "March 2024",
         "Mar 1, 2024, 4:30:00\u202fAM", "March 1, 2024"},
        {"es_ES", "4:30:00", "4:30", "viernes, 1 de marzo de 2024", "vie, 1 mar", "marzo de 2024",
         "1 mar 2024, 4:30:00", "1 de marzo de 2024"},
        {"pt_BR", "04:30:00", "04:30", "sexta-feira, 1 de março de 2024", "sex., 1 de mar.", "março de 2024",
         "1 de mar. de 2024, 04:30:00", "1 de março de 2024"},
    };
    for (const auto& c : cases) {
        const Dates dates = datesIn(c.locale, "America/New_York");
        EXPECT_EQ(dates.time.string(march1), c.time) << c.locale;
        EXPECT_EQ(dates.shortTime.string(march1), c.shortTime) << c.locale;
        EXPECT_EQ(dates.day.string(march1), c.day) << c.locale;
        EXPECT_EQ(dates.dayShort.string(march1), c.dayShort) << c.locale;
        EXPECT_EQ(dates.month.string(march1), c.month) << c.locale;
        EXPECT_EQ(dates.full.string(march1), c.full) << c.locale;
        EXPECT_EQ(dates.date.string(march1), c.date) << c.locale;
        EXPECT_EQ(dates.tz.identifier(), "America/New_York");
    }
}

TEST(Dates, FromOptionsUsesTheirLocaleAndZoneOrTheCurrentZone) {
    ExportOptions options;
    // Madrid is one hour ahead of UTC in winter, so 09:30 UTC reads 10:30.
    options.localeID = "es_ES";
    options.timeZoneID = "Europe/Madrid";
    EXPECT_EQ(Dates(options).time.string(march1), "10:30:00");
    // An identifier that names no zone does not fail the export; the machine's current zone is
    // taken instead.
    options.timeZoneID = "Mars/Olympus";
    EXPECT_EQ(Dates(options).tz.identifier(), TimeZone::current().identifier());
}

// A heading raises the first letter and leaves the rest alone, since Spanish weekday names are
// lower case inside a sentence. Text that starts with a digit or a capital, and empty text, come
// back unchanged.
TEST(Dates, Heading) {
    const Dates spanish = datesIn("es_ES", "UTC");
    EXPECT_EQ(spanish.heading(spanish.day.string(march1)), "Viernes, 1 de marzo de 2024");
    EXPECT_EQ(spanish.heading("1 de marzo"), "1 de marzo");
    EXPECT_EQ(spanish.heading("Marzo"), "Marzo");
    EXPECT_EQ(spanish.heading(""), "");
    // The same text asked again, and asked in another locale between.
    const Dates turkish = datesIn("tr_TR", "UTC");
    // Turkish raises i to a dotted capital (U+0130) where Spanish gives a plain I. Asking both in
    // turn, twice over, shows that a result remembered for one locale is not handed to the other.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(spanish.heading("istanbul"), "Istanbul");
        EXPECT_EQ(turkish.heading("istanbul"), "\u0130stanbul");
        EXPECT_EQ(turkish.heading("istanbul"), "\u0130stanbul");
    }
}

TEST(Dates, RangeWritesSharedPartsOnce) {
    struct Case {
        const char* locale;
        const char* sameYear;
        const char* twoYears;
        const char* oneDay;
    } cases[] = {
        {"en_US", "March 1\u2009\u2013\u2009April 10, 2024", "March 1, 2024\u2009\u2013\u2009April 5, 2025",
         "March 1, 2024"},
        {"es_ES", "1 de marzo\u2009\u2013\u200910 de abril de 2024",
         "1 de marzo de 2024\u2009\u2013\u20095 de abril de 2025", "1 de marzo de 2024"},
        {"pt_BR", "1 de março\u2009\u2013\u200910 de abril de 2024",
         "1 de março de 2024\u2009\u2013\u20095 de abril de 2025", "1 de março de 2024"},
    };
    for (const auto& c : cases) {
        const Dates dates = datesIn(c.locale, "America/New_York");
        // Forty days from March 1 is April 10 of the same year (31 days to April 1, then 9), so
        // the year is written once. Four hundred days reaches April 5, 2025 (365, then 35), so
        // both years are needed. One hour later is the same day, which is written as a single
        // date.
        EXPECT_EQ(dates.range(march1, march1.adding(40 * 86400)), c.sameYear);
        EXPECT_EQ(dates.range(march1, march1.adding(400 * 86400)), c.twoYears);
        EXPECT_EQ(dates.range(march1, march1.adding(3600)), c.oneDay);
    }
    const Dates dates = datesIn("en_US", "UTC");
    // A range that lacks either end is empty text, not half a range.
    EXPECT_EQ(dates.range(std::nullopt, march1), "");
    EXPECT_EQ(dates.range(march1, std::nullopt), "");
}

TEST(Dates, Offsets) {
    const Dates york = datesIn("en_US", "America/New_York");
    // Offsets are seconds east of UTC: -18000 is five hours behind and -14400 is four. A side that
    // the span does not meet stays empty, as standard time does for a span within July, and
    // daylight time for Kolkata, which keeps 19800 (5:30 ahead) through the year.
    auto both = york.offsets(january1, july1);
    EXPECT_EQ(both.standard, -18000);
    EXPECT_EQ(both.daylight, -14400);
    auto summer = york.offsets(july1, july1.adding(30 * 86400));
    EXPECT_EQ(summer.standard, std::nullopt);
    EXPECT_EQ(summer.daylight, -14400);
    auto kolkata = datesIn("en_US", "Asia/Kolkata").offsets(january1, july1);
    EXPECT_EQ(kolkata.standard, 19800);
    EXPECT_EQ(kolkata.daylight, std::nullopt);
}

TEST(Dates, ZoneLineWithOneOffset) {
    EXPECT_EQ(datesIn("en_US", "Asia/Kolkata").zoneLine(january1, july1, wordsIn("en_US")),
              "India Standard Time (Asia/Kolkata), GMT+5:30");
    // One day in July meets daylight time alone, so the line has the short form with that single
    // offset, and the zone's name does not say "standard".
    EXPECT_EQ(datesIn("en_US", "America/New_York").zoneLine(july1, july1.adding(86400), wordsIn("en_US")),
              "Eastern Time (America/New_York), GMT\u22124");
    // A name equal to the identifier is not repeated in parentheses.
    EXPECT_EQ(datesIn("en_US", "GMT").zoneLine(january1, july1, wordsIn("en_US")),
              "Greenwich Mean Time (GMT), GMT+0");
    // Start and end may be the same instant; the line then gives the offset at that instant.
    EXPECT_EQ(datesIn("es_ES", "America/New_York").zoneLine(march1, march1, wordsIn("es_ES")),
              "Hora oriental (America/New_York), GMT\u22125");
    EXPECT_EQ(datesIn("pt_BR", "America/Sao_Paulo").zoneLine(january1, july1, wordsIn("pt_BR")),
              "Horário Padrão de Brasília (America/Sao_Paulo), GMT\u22123");
}

// Zones whose rules changed after ICU's own data: the system's offsets, ICU's names
// where it has them, the identifier alone where it has none.
TEST(Dates, ZonesWithNewRules) {
    const Dates mexico = datesIn("en_US", "America/Mexico_City");
    // Noon UTC in July reads 6:00, so Mexico City is at UTC-6 in summer as in winter, and its zone
    // line needs just one offset.
    EXPECT_EQ(mexico.time.string(july1), "6:00:00\u202fAM");
    EXPECT_EQ(mexico.zoneLine(january1, july1, wordsIn("en_US")),
              "Central Standard Time (America/Mexico_City), GMT\u22126");
    // With no name to show, the identifier opens the sentence and is not repeated in parentheses.
    EXPECT_EQ(datesIn("es_ES", "America/Ciudad_Juarez").zoneLine(january1, july1, wordsIn("es_ES")),
              "America/Ciudad_Juarez: las horas están en GMT\u22127, o en GMT\u22126 en las fechas con horario de "
              "verano.");
    // In July Cairo is an hour ahead of its standard time, hence GMT+3 beside a name that fits
    // both halves of the year.
    EXPECT_EQ(datesIn("en_US", "Africa/Cairo").zoneLine(july1, july1, wordsIn("en_US")),
              "Eastern European Time (Africa/Cairo), GMT+3");
}

TEST(Dates, ZoneLineWithTwoOffsetsInEitherOrder) {
    const struct {
        const char* locale;
        const char* line;
    } cases[] = {
        {"en_US", "Eastern Time (America/New_York): times are in GMT\u22125, or in GMT\u22124 on dates in "
                  "daylight saving time."},
        {"es_ES", "Hora oriental (America/New_York): las horas están en GMT\u22125, o en GMT\u22124 en las fechas "
                  "con horario de verano."},
        {"pt_BR", "Horário do Leste (America/New_York): os horários estão em GMT\u22125, ou em GMT\u22124 nas "
                  "datas com horário de verão."},
    };
    for (const auto& c : cases) {
        const Dates dates = datesIn(c.locale, "America/New_York");
        EXPECT_EQ(dates.zoneLine(january1, july1, wordsIn(c.locale)), c.line);
        // With the later instant first the sentence is the same: standard time is named before
        // daylight time whatever the order of the arguments.
        EXPECT_EQ(dates.zoneLine(july1, january1, wordsIn(c.locale)), c.line);
    }
}

TEST(Dates, GMTForm) {
    // Minutes appear when they are not zero, and leftover seconds are dropped: 5430 is 1 h 30 min
    // 30 s and gives GMT+1:30. The sign must survive an hour of zero, as in -1800, which gives a
    // minus before 0:30.
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {{0, "GMT+0"},          {3600, "GMT+1"},          {19800, "GMT+5:30"}, {-12600, "GMT\u22123:30"},
                 {-36000, "GMT\u221210"}, {-1800, "GMT\u22120:30"}, {5430, "GMT+1:30"},  {50400, "GMT+14"}};
    for (const auto& c : cases) EXPECT_EQ(Dates::gmt(c.seconds), c.text) << c.seconds;
    // The smallest 64-bit value has no positive counterpart, so plain negation would overflow.
    // Just the sign and prefix are checked, not the digits.
    EXPECT_EQ(Dates::gmt(INT64_MIN).rfind("GMT\u2212", 0), 0u);
}

}  // namespace
}  // namespace quirewell
