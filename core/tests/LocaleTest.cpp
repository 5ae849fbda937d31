/*
 * Checks dates, time zones, numbers and text handling against ICU or against fixed expected texts.
 * DateFormatter has its own quick way of writing common patterns, and string() must agree with
 * referenceString(), which asks ICU. The Locale tests cover identifiers ICU has no data for, where
 * the result must not depend on the process's default locale. The rest pins zone offsets around a
 * clock change and a few Unicode rules.
 */
#include "core/tz/DateFormatter.h"
#include "core/intl/Locale.h"
#include "core/tz/TimeZone.h"
#include "core/intl/Unicode.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <random>

namespace quirewell {
namespace {

// Our own formatting of the common patterns must give ICU's texts exactly.
TEST(DateFormatter, FastPathMatchesICUAcrossLocalesZonesAndYears) {
    const char* locales[] = {"en_US", "es_ES", "pt_BR", "en_GB", "es_US", "pt_PT", "fr_FR", "de_DE", "ja_JP", "ar_EG"};
    // These include offsets that are not whole hours: Kolkata is at 5:30, Chatham is 45 minutes
    // off the hour, and Lord Howe moves its clocks by half an hour.
    const char* zones[] = {"America/New_York", "Asia/Kolkata", "Europe/Lisbon", "America/Sao_Paulo",
                           "Pacific/Chatham", "Australia/Lord_Howe", "UTC"};
    const char* skeletons[] = {"jmmss", "jmm", "EEEEMMMMdy", "EEEMMMd", "MMMMy", "yMMMdjmmss", "yMMMMd"};
    // The fixed seed gives the same dates on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    // 1850 to 2060, so local mean time and old offsets with seconds are covered.
    std::uniform_real_distribution<double> seconds(-4733510400.0, 1861920000.0);
    for (const char* localeID : locales) {
        for (const char* zoneID : zones) {
            const Locale locale(localeID);
            const TimeZone zone = *TimeZone::named(zoneID);
            for (const char* skeleton : skeletons) {
                // One formatter serves 60 dates, so anything it keeps between calls is tested too.
                // In all, 10 locales, 7 zones and 7 skeletons give 490 formatters and 29,400
                // comparisons.
                const DateFormatter formatter(locale, zone, skeleton);
                for (int i = 0; i < 60; ++i) {
                    const Date date{seconds(random)};
                    ASSERT_EQ(formatter.string(date), formatter.referenceString(date))
                        << localeID << " " << zoneID << " " << skeleton << " " << date.seconds;
                }
            }
        }
    }
}

TEST(DateFormatter, DatesBeforeTheGregorianYearsGoThroughICU) {
    const DateFormatter full(Locale("en_US"), *TimeZone::named("UTC"), "yMMMdjmmss");
    // The pattern itself qualifies for the fast path, so the choice of ICU has to be made for each
    // date, not once for the formatter.
    EXPECT_TRUE(full.usesFastPath());
    EXPECT_EQ(full.string(Date::distantPast()), full.referenceString(Date::distantPast()));
    EXPECT_EQ(full.string(Date::distantPast()), "Jan 1, 1, 12:00:00\u202fAM");
}

TEST(TimeZone, UnknownIdentifiersAreNoZone) {
    EXPECT_FALSE(TimeZone::named("Mars/Olympus"));
    // ICU uses this name for a zone it does not recognise, so it must count as unknown as well.
    EXPECT_FALSE(TimeZone::named("Etc/Unknown"));
    EXPECT_FALSE(TimeZone::named(""));
    EXPECT_EQ(TimeZone::named("America/New_York")->identifier(), "America/New_York");
    EXPECT_EQ(TimeZone::namedOrCurrent("Mars/Olympus").identifier(), TimeZone::current().identifier());
}

TEST(TimeZone, OffsetsAcrossATransition) {
    const TimeZone york = *TimeZone::named("America/New_York");
    const Date before = Date::fromUnixSeconds(1710054000);  // 2024-03-10 07:00 UTC, 02:00 EST
    EXPECT_EQ(york.secondsFromGMT(before.adding(-1)), -18000);
    EXPECT_FALSE(york.isDaylightSavingTime(before.adding(-1)));
    // The transition instant already belongs to the new offset: -18000 seconds (5 hours) one
    // second earlier, -14400 (4 hours) from here on.
    EXPECT_EQ(york.secondsFromGMT(before), -14400);
    EXPECT_TRUE(york.isDaylightSavingTime(before));
    EXPECT_EQ(york.nextTransition(before.adding(-3600))->seconds, before.seconds);
    // nextTransition() looks strictly after the date it is given. Starting from a transition gives
    // the following one, so a loop over transitions moves forward.
    EXPECT_GT(york.nextTransition(before)->seconds, before.seconds);
}

TEST(Locale, CodesAndNumbers) {
    EXPECT_EQ(Locale("pt_BR").languageCode(), "pt");
    EXPECT_EQ(Locale("pt_BR").regionCode(), "BR");
    EXPECT_EQ(Locale("es").regionCode(), std::nullopt);
    EXPECT_EQ(Locale("_US").languageCode(), std::nullopt);
    EXPECT_EQ(Locale("en_US").integer(-1234567), "-1,234,567");
    EXPECT_EQ(Locale("pt_BR").integer(12345), "12.345");
    EXPECT_EQ(Locale("es_ES").decimal("1.25", 2), "1,25");
    // The second argument is the most decimals to show, not a fixed number: "2.0" with 1 gives
    // "2".
    EXPECT_EQ(Locale("en_US").decimal("2.0", 1), "2");
    EXPECT_EQ(Locale("es_ES").decimalSeparator(), ",");
}

// ICU crashed building date patterns for identifiers it reads as bogus.
TEST(Locale, IdentifiersICUCannotUseFormatWithRootData) {
    const TimeZone utc = *TimeZone::named("UTC");
    const Date date = Date::fromUnixSeconds(1710054000);
    const std::string root = DateFormatter(Locale(""), utc, "yMMMd").string(date);
    for (const char* identifier : {"eeeeeeeeeeee", "a@b=c;d", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz_US"}) {
        const Locale locale(identifier);
        // The identifier is kept as it was given, though formatting falls back to root data.
        EXPECT_EQ(locale.identifier(), identifier);
        EXPECT_EQ(DateFormatter(locale, utc, "yMMMd").string(date), root) << identifier;
        EXPECT_FALSE(DateIntervalFormatter(locale, utc).string(date, date.adding(86400)).empty());
        EXPECT_EQ(locale.integer(1234), Locale("").integer(1234));
        EXPECT_TRUE(locale.andList({"a", "b"}));
    }
    EXPECT_EQ(Locale("xx_BR").regionCode(), "BR");
}

// ICU answers a locale it has no data for with the process's default locale.
TEST(Locale, UnknownLocalesFormatTheSameWhateverTheDefaultLocale) {
    const TimeZone utc = *TimeZone::named("UTC");
    const Date date = Date::fromUnixSeconds(1710054000);
    const std::string before = DateFormatter(Locale("qq_ZZ"), utc, "yMMMMEEEEd").string(date);
    const icu::Locale original = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("de_DE"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    // A different unknown identifier from the one above, so even a formatter kept for that one
    // could not supply this text.
    const std::string after = DateFormatter(Locale("qq_YY"), utc, "yMMMMEEEEd").string(date);
    // Forty days from 10 March is 19 April, so the interval has to name both months.
    const std::string interval = DateIntervalFormatter(Locale("qq_XX"), utc).string(date, date.adding(86400 * 40));
    // The default locale is shared by the whole process, so it is restored before the results are
    // checked.
    icu::Locale::setDefault(original, status);
    EXPECT_EQ(after, before);
    EXPECT_EQ(after.find("März"), std::string::npos) << after;
    EXPECT_EQ(interval.find("März"), std::string::npos) << interval;
}

TEST(Locale, CapitalizesOnlyALowerCaseFirstCharacter) {
    const Locale english("en_US");
    EXPECT_EQ(english.capitalizingFirstLowercase("viernes, 1"), "Viernes, 1");
    EXPECT_EQ(english.capitalizingFirstLowercase("1 de marzo"), "1 de marzo");
    EXPECT_EQ(english.capitalizingFirstLowercase("Março"), "Março");
    EXPECT_EQ(english.capitalizingFirstLowercase(""), "");
    EXPECT_EQ(english.capitalizingFirstLowercase("e\u0301xito"), "E\u0301xito");  // the whole character
    EXPECT_EQ(english.capitalizingFirstLowercase("\u00DFtraße"), "SStraße");      // may grow
    // Turkish pairs the dotted small i with a dotted capital, so the locale's own case rules must
    // apply.
    EXPECT_EQ(Locale("tr_TR").capitalizingFirstLowercase("istanbul"), "\u0130stanbul");
}

TEST(UnicodeText, TrimmingAndEquivalence) {
    EXPECT_EQ(Unicode::trimmingWhiteSpaceAndNewlines(" \n\u00A0 word \t\u2028"), "word");
    // A newline is not horizontal space, so trimming from the end stops there and the space before
    // it stays.
    EXPECT_EQ(Unicode::trimmingHorizontalSpace("\t\u00A0 a \n"), "a \n");
    // The accented letter as one code point equals the plain letter followed by a combining
    // accent, but leaving the accent out makes a different text.
    EXPECT_TRUE(Unicode::canonicallyEqual("Jos\u00E9", "Jose\u0301"));
    EXPECT_FALSE(Unicode::canonicallyEqual("Jose", "Jos\u00E9"));
}

}  // namespace
}  // namespace quirewell
