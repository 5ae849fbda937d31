/*
 * Tests the search over time zones: folding and splitting of text, offsets typed as queries, the
 * parser of the zone table, and the ranking and order of hits. Most tests share the engines that
 * engine() builds per language for one July moment; tests that need a fixed zone list, odd country
 * codes or another date build their own ZoneSearch. Expected names and offsets come from the time
 * zone and locale data installed on the machine, so a change in that data can change a result
 * here.
 */
#include "core/tz/TimeZone.h"
#include "core/zones/ZoneAbbreviations.h"
#include "core/zones/ZoneSearch.h"
#include "core/zones/ZoneTab.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>

namespace quirewell {
namespace {

// The moment is in northern summer, so Paris is expected at GMT+2, and New York is at -4 rather
// than -5. Moving it to winter would break the offset expectations below.
const Date july2024 = Date::fromUnixSeconds(1719835200);  // 2024-07-01 12:00 UTC

// One engine per language over the system's zones, built once for the file.
const ZoneSearch& engine(const char* locale) {
    // Inserting into a std::map leaves references to its other elements valid, so a test can hold
    // one engine while it asks for a second language.
    static std::map<std::string, ZoneSearch> engines;
    auto found = engines.find(locale);
    if (found == engines.end()) {
        found = engines.emplace(locale, ZoneSearch(Locale(locale), july2024, ZoneSearch::systemIdentifiers())).first;
    }
    return found->second;
}

// Copies the identifiers in hit order and stops after `most`, so lists compared through it are
// compared on their first 100 hits by default.
std::vector<std::string> identifiers(const std::vector<const ZoneSearch::Zone*>& hits, size_t most = 100) {
    std::vector<std::string> out;
    for (size_t i = 0; i < hits.size() && i < most; ++i) out.push_back(hits[i]->identifier);
    return out;
}

TEST(ZoneSearch, FoldingWordsAndCities) {
    // Folding drops case and accents and turns the underscore of an identifier into a space, so
    // both spellings reach one key.
    EXPECT_EQ(ZoneSearch::fold("São_Paulo"), "sao paulo");
    EXPECT_EQ(ZoneSearch::fold("SAO PAULO"), "sao paulo");
    EXPECT_EQ(ZoneSearch::fold("\uFF0B\uFF15"), "+5");  // full-width plus and digit
    EXPECT_EQ(ZoneSearch::words("port-au-prince"), (std::vector<std::string>{"port", "au", "prince"}));
    // Punctuation separates words, the apostrophe included, so "john's" becomes two words. Text
    // with no letters or digits gives an empty list, not one empty word.
    EXPECT_EQ(ZoneSearch::words("st. john's"), (std::vector<std::string>{"st", "john", "s"}));
    EXPECT_EQ(ZoneSearch::words("gmt+5"), (std::vector<std::string>{"gmt", "5"}));
    EXPECT_EQ(ZoneSearch::words(" -- "), std::vector<std::string>{});
    EXPECT_EQ(ZoneSearch::city("America/Argentina/Buenos_Aires"), "Buenos Aires");
    EXPECT_EQ(ZoneSearch::city("UTC"), "UTC");
    // With no part between the slashes to show, the identifier itself comes back.
    EXPECT_EQ(ZoneSearch::city("//"), "//");
}

TEST(ZoneSearch, OffsetsSpelledInQueries) {
    // An empty `seconds` means the query is no offset. "+5:30" is 5 * 3600 + 30 * 60 = 19800. A
    // number needs a sign, so "5" and "gmt5" fail, while a bare "gmt" is zero. Four digits may go
    // without a colon, as in "GMT+0530", but three, as in "+530", may not. Minutes need two digits
    // below 60, and +14 is accepted where +15 is not. The minus sign U+2212 and the en dash U+2013
    // both count as a minus.
    const struct {
        const char* query;
        std::optional<int64_t> seconds;
    } cases[] = {
        {"gmt", 0},         {"UTC", 0},          {"  utc  ", 0},        {"+5", 18000},       {"GMT+5", 18000},
        {"gmt + 5", 18000}, {"utc+05", 18000},   {"+5:30", 19800},      {"+05:30", 19800},   {"GMT+0530", 19800},
        {"-3", -10800},     {"\u22123", -10800}, {"\u20133", -10800},   {"utc-03:00", -10800}, {"+14", 50400},
        {"gmtutc+5", 18000}, {"+15", {}},        {"+5:60", {}},         {"+530", {}},        {"+5:3", {}},
        {"+005:30", {}},    {"5", {}},           {"gmt5", {}},          {"+", {}},           {"+5:30:00", {}},
        {"+5:", {}},        {"", {}},            {"paris", {}},         {"+\uFF15", 18000},
    };
    for (const auto& c : cases) EXPECT_EQ(ZoneSearch::offset(c.query), c.seconds) << c.query;
}

TEST(ZoneSearch, ZoneTabLines) {
    // Europe/Paris is listed twice and the later line wins, giving DE. The line with only two
    // columns is dropped, while an empty code in a full line is kept as an empty string.
    const auto table = ZoneTab::parse(
        "# comment\n\nFR\t+4852+00220\tEurope/Paris\nUS\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n"
        "XX\tshort\n\tno code\tEtc/Empty\nDE\t+5230+01322\tEurope/Paris\n");
    EXPECT_EQ(table, (std::map<std::string, std::string>{
                         {"Europe/Paris", "DE"}, {"America/New_York", "US"}, {"Etc/Empty", ""}}));
    EXPECT_TRUE(ZoneTab::read("/nonexistent/zone.tab").empty());
    EXPECT_EQ(ZoneTab::read().at("America/Ciudad_Juarez"), "MX");
}

// The table is read in pieces; a table past the bound is none.
TEST(ZoneSearch, ZoneTabFilesOfEverySize) {
    const std::string path = ::testing::TempDir() + "zone-tab-sizes.tab";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read.
    const auto write = [&](const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
    std::string large;
    for (int i = 0; large.size() < 300 * 1024; ++i) large += "XX\t+0000+00000\tZone/Number_" + std::to_string(i) + "\n";
    write(large);
    EXPECT_EQ(ZoneTab::read(path), ZoneTab::parse(large));
    // Lines with four-digit numbers take 32 bytes, so 300 KiB holds about 9600 of them; 7000
    // leaves room and still shows that reading went far past the start.
    EXPECT_GT(ZoneTab::read(path).size(), 7000u);
    write(std::string(4 * 1024 * 1024, '#'));
    EXPECT_EQ(ZoneTab::read(path).size(), 0u);
    // The file of '#' alone would be empty at any bound, being one long comment. Here a valid line
    // follows it, so an empty result shows that an oversized table is refused whole, not cut short
    // or read to the end.
    write(std::string(4 * 1024 * 1024, '#') + "\nFR\t+4852+00220\tEurope/Paris\n");
    EXPECT_TRUE(ZoneTab::read(path).empty());
    std::remove(path.c_str());
}

TEST(ZoneSearch, ZonesCarryLabelsCountriesNamesAndOffsets) {
    const auto& english = engine("en_US");
    const auto* paris = english.zone("Europe/Paris");
    ASSERT_TRUE(paris);
    EXPECT_EQ(paris->city, "Paris");
    EXPECT_EQ(paris->country, "France");
    EXPECT_EQ(paris->name, "Central European Time");
    EXPECT_EQ(paris->gmt(), "GMT+2");
    // rfind with position 0 tests for a prefix. `all` starts with the folded label, the identifier
    // and the country, which stands there twice in English.
    EXPECT_EQ(paris->all.rfind("paris | europe/paris | france | france | ", 0), 0u);
    EXPECT_EQ(english.zone("America/Indiana/Knox")->city, "Knox, Indiana");
    EXPECT_EQ(english.zone("America/Argentina/Buenos_Aires")->city, "Buenos Aires");
    // The sign is U+2212, not the ASCII hyphen, so the text must be compared with that character.
    EXPECT_EQ(english.zone("America/Mexico_City")->gmt(), "GMT\u22126");
    // Newer than ICU's names: the city stands in, the offset is the system's.
    const auto* juarez = english.zone("America/Ciudad_Juarez");
    ASSERT_TRUE(juarez);
    EXPECT_EQ(juarez->name, "Ciudad Juarez");
    EXPECT_EQ(juarez->country, "Mexico");
    EXPECT_EQ(juarez->gmt(), "GMT\u22126");

    EXPECT_EQ(engine("es_ES").zone("Europe/Paris")->country, "Francia");
    EXPECT_EQ(engine("pt_BR").zone("Europe/Paris")->country, "França");
    EXPECT_EQ(engine("es_ES").zone("Europe/Paris")->name, "hora de Europa central");

    // Ordered by city key, then identifier; "knox, indiana" before "knoxville".
    const auto& zones = english.zones();
    for (size_t i = 1; i < zones.size(); ++i) {
        // The comparison is strict, so it also proves that no identifier is stored twice.
        EXPECT_LT(std::tie(zones[i - 1].cityKey, zones[i - 1].identifier), std::tie(zones[i].cityKey, zones[i].identifier));
    }
}

TEST(ZoneSearch, CountryMapsAndUnknownIdentifiers) {
    // Five identifiers go in and three zones come out: the unknown one is dropped and the repeated
    // one is kept once.
    const std::vector<std::string> ids = {"America/Argentina/Buenos_Aires", "Europe/Paris", "Mars/Olympus",
                                          "Europe/Paris", "America/Indiana/Knox"};
    const ZoneSearch withoutCountries(Locale("en_US"), july2024, ids, ZoneSearch::Countries{});
    ASSERT_EQ(withoutCountries.zones().size(), 3u);
    // With no country known, the label keeps the middle part of the identifier; with the system's
    // table the same zone is plain "Buenos Aires".
    EXPECT_EQ(withoutCountries.zone("America/Argentina/Buenos_Aires")->city, "Buenos Aires, Argentina");
    EXPECT_EQ(withoutCountries.zone("Europe/Paris")->country, std::nullopt);
    EXPECT_TRUE(withoutCountries.search("france").empty());
    // An empty query ranks 0 for a known zone, so no rank here means that the zone itself is
    // absent.
    EXPECT_EQ(withoutCountries.rank("Mars/Olympus", ""), std::nullopt);

    // A malformed or unknown region code is no country.
    const ZoneSearch oddCodes(Locale("en_US"), july2024, {"Europe/Paris", "Europe/Berlin", "Europe/Rome"},
                              ZoneSearch::Countries{{"Europe/Paris", "FR\t"}, {"Europe/Berlin", "_DE"},
                                                    {"Europe/Rome", "QQ"}});
    for (const auto& zone : oddCodes.zones()) EXPECT_EQ(zone.country, std::nullopt) << zone.identifier;
}

TEST(ZoneSearch, RanksByTheFirstRuleThatApplies) {
    const auto& english = engine("en_US");
    // Lower is better. Rank 0 is the whole city or label, or a blank query; 1 is a prefix of the
    // city, as "par"; 2 matches the starts of later words, as "york"; 3 is a country, an
    // abbreviation or an offset; 4 is the zone's name; 5 is text inside a word, as "ork". No value
    // means no match.
    const struct {
        const char* identifier;
        const char* query;
        std::optional<int> rank;
    } cases[] = {
        {"Europe/Paris", "par", 1},          {"Europe/Paris", "paris", 0},        {"Europe/Paris", "PARIS ", 0},
        {"America/Indiana/Knox", "knox", 0}, {"America/Indiana/Knox", "knox, indiana", 0},
        {"America/Indiana/Knox", "indiana", 2}, {"America/North_Dakota/New_Salem", "salem, north", 2},
        {"America/New_York", "york", 2},     {"America/New_York", "ork", 5},      {"America/New_York", "est", 3},
        {"America/Chicago", "est", std::nullopt}, {"America/Detroit", "edt", 3},  {"Europe/Berlin", "cest", 3},
        {"Europe/Madrid", "cet", 3},         {"America/Los_Angeles", "pst", 3},   {"Asia/Kolkata", "ist", 3},
        {"Asia/Kolkata", "+5:30", 3},        {"Asia/Kolkata", "+5", std::nullopt}, {"Europe/London", "gmt", std::nullopt},
        {"Africa/Abidjan", "gmt", 3},        {"Pacific/Auckland", "new zealand", 3}, {"Pacific/Auckland", "zeal", 3},
        {"Europe/Paris", "france", 3},       {"Europe/Paris", "central european", 4}, {"Europe/Paris", "", 0},
        {"Europe/Paris", " \t", 0},          {"Europe/Paris", "tokyo", std::nullopt}, {"Europe/Paris", "!!", std::nullopt},
        {"Mars/Olympus", "paris", std::nullopt},
    };
    // Abbreviations match in any season: "est" finds New York in July. Offsets follow the moment
    // and must be equal: "gmt" is offset zero, so it finds Abidjan but not London, which is an
    // hour ahead in July, and "+5" does not find Kolkata at +5:30.
    for (const auto& c : cases) EXPECT_EQ(english.rank(c.identifier, c.query), c.rank) << c.identifier << " " << c.query;
}

TEST(ZoneSearch, SearchesInEachLanguage) {
    const auto& english = engine("en_US");
    EXPECT_EQ(english.search("").size(), english.zones().size());
    EXPECT_EQ(english.search("\t ").size(), english.zones().size());
    EXPECT_EQ(identifiers(english.search("paris")), std::vector<std::string>{"Europe/Paris"});

    // +5:30 is exactly the zones at that offset now, all rank 3, in stored order.
    const auto india = english.search("+5:30");
    ASSERT_FALSE(india.empty());
    for (const auto* zone : india) {
        EXPECT_EQ(zone->offset, 19800);
        EXPECT_EQ(english.rank(zone->identifier, "+5:30"), 3);
    }
    size_t atOffset = 0;
    // Each comparison adds 0 or 1. Counting over all the zones shows that the search missed none,
    // which the loop over its hits can't show.
    for (const auto& zone : english.zones()) atOffset += zone.offset == 19800;
    EXPECT_EQ(india.size(), atOffset);

    // cest reaches every zone that shares Paris's generic name.
    const auto central = english.search("cest");
    EXPECT_GT(central.size(), 20u);
    for (const auto* zone : central) EXPECT_EQ(zone->name.rfind("Central European Time", 0), 0u) << zone->identifier;

    for (const char* locale : {"en_US", "es_ES", "pt_BR"}) {
        const auto& search = engine(locale);
        const auto expected = identifiers(search.search("sao paulo"));
        ASSERT_FALSE(expected.empty()) << locale;
        EXPECT_EQ(expected.front(), "America/Sao_Paulo");
        // The whole hit list is compared, not just the first entry, so accents, case and
        // underscores must not change the order either.
        for (const char* spelling : {"São Paulo", "SAO_PAULO", "são_paulo", "SÃO PAULO"}) {
            EXPECT_EQ(identifiers(search.search(spelling)), expected) << locale << " " << spelling;
        }
    }
    // Country names are found in the engine's language with or without accents, and the Spanish
    // engine also takes the English "new zealand".
    const struct {
        const char* locale;
        const char* query;
        const char* first;
    } countries[] = {
        {"en_US", "new zealand", "Pacific/Auckland"}, {"es_ES", "nueva zelanda", "Pacific/Auckland"},
        {"pt_BR", "nova zelândia", "Pacific/Auckland"}, {"pt_BR", "nova zelandia", "Pacific/Auckland"},
        {"es_ES", "francia", "Europe/Paris"},          {"pt_BR", "frança", "Europe/Paris"},
        {"es_ES", "new zealand", "Pacific/Auckland"},  {"pt_BR", "alemanha", "Europe/Berlin"},
    };
    for (const auto& c : countries) {
        const auto hits = engine(c.locale).search(c.query);
        ASSERT_FALSE(hits.empty()) << c.locale << " " << c.query;
        EXPECT_EQ(hits.front()->identifier, c.first) << c.locale << " " << c.query;
    }
}

TEST(ZoneSearch, CitiesThatShareANameKeepTheStoredOrder) {
    const auto hits = engine("en_US").search("indiana");
    ASSERT_GE(hits.size(), 3u);
    EXPECT_EQ(hits.front()->identifier, "America/Indiana/Indianapolis");  // city prefix first
    // The loop starts at 2 because the first hit has a better rank and stands outside the key
    // order; the first pair compared is hits 1 and 2.
    for (size_t i = 2; i < hits.size(); ++i) {
        EXPECT_LT(hits[i - 1]->cityKey, hits[i]->cityKey);
    }
    // One city in two zones: both exact, the shorter label first, then by identifier.
    const ZoneSearch twins(Locale("en_US"), july2024,
                           {"America/Kentucky/Louisville", "America/Louisville", "US/Pacific", "America/Los_Angeles"});
    EXPECT_EQ(identifiers(twins.search("louisville")),
              (std::vector<std::string>{"America/Louisville", "America/Kentucky/Louisville"}));
    // The label with the state still ranks 0, so it is the tie-break and not the rank that puts
    // this zone second.
    EXPECT_EQ(twins.rank("America/Kentucky/Louisville", "louisville"), 0);
    EXPECT_EQ(identifiers(twins.search("pst")), (std::vector<std::string>{"America/Los_Angeles", "US/Pacific"}));
}

TEST(ZoneSearch, KeepsTheOffsetsOfItsMoment) {
    // This is 2024-01-01 12:00 UTC, when both zones below are on standard time.
    const Date january2024 = Date::fromUnixSeconds(1704110400);
    const ZoneSearch winter(Locale("en_US"), january2024, {"Europe/Paris", "America/New_York"});
    EXPECT_EQ(winter.zone("Europe/Paris")->gmt(), "GMT+1");
    EXPECT_EQ(engine("en_US").zone("Europe/Paris")->gmt(), "GMT+2");
    // New York is at -5 in January and at -4 in July, so the same query matches one engine and not
    // the other.
    EXPECT_EQ(winter.rank("America/New_York", "-5"), 3);
    EXPECT_EQ(engine("en_US").rank("America/New_York", "-5"), std::nullopt);
}

// Zones are described side by side on several threads; what they give must not
// depend on which thread ran first.
TEST(ZoneSearch, EveryBuildGivesTheSameZones) {
    for (const char* locale : {"en_US", "pt_BR"}) {
        const ZoneSearch again(Locale(locale), july2024, ZoneSearch::systemIdentifiers());
        // The lists are compared whole, order included, against the shared engine built from the
        // same locale, moment and identifiers.
        EXPECT_TRUE(again.zones() == engine(locale).zones()) << locale;
    }
}

TEST(ZoneAbbreviations, EveryEntryNamesAZoneOfTheSystem) {
    // An entry whose identifier the system does not know fails here, and the message gives its
    // abbreviation.
    for (const auto& entry : ZoneAbbreviations::dictionary()) {
        EXPECT_TRUE(TimeZone::named(entry.identifier)) << entry.abbreviation;
    }
}

}  // namespace
}  // namespace quirewell
