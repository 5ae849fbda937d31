/*
 * Pins the export settings: how the constructor normalizes them, what is derived from them, and
 * how they pass through JSON and back. The constructor picks a missing language from the locale,
 * rounds the time to milliseconds and trims the title, while fromJSON stores what it reads without
 * those steps. Most tests start from made() and change single fields; the decoding tests start
 * from a JSON text left open at its end. The enumerations and the app version, which is state
 * shared by the whole process, are tested last.
 */
#include "core/export/ExportOptions.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quirewell {
namespace {

// Builds options through the real constructor, so its rules apply to each value passed here. Only
// the arguments that those rules touch are parameters; the rest are fixed.
ExportOptions made(std::optional<ExportLanguage> language = std::nullopt, const char* locale = "en_US",
                   Date exportedAt = Date::fromUnixMilliseconds(1709285400000),
                   std::optional<std::string> title = std::nullopt) {
    return ExportOptions(ExportLayout::book, Paper::a4, *TimeZone::named("America/New_York"), Locale(locale),
                         language, "Odile", true, std::nullopt, exportedAt, "1.4", ExportOptions::currentEdition,
                         std::move(title), std::nullopt);
}

// Holds just the required keys and leaves out the closing brace, so that a test can append fields
// or swap a value before closing the object.
const char* minimalJSON =
    R"({"layout":"record","paper":"letter","timeZoneID":"Europe/Madrid","localeID":"es_ES","meName":"",)"
    R"("includeAttachments":true,"exportedAt":1709285400000,"appVersion":"1.0")";

// The extra text must be empty or start with a comma, since it directly follows the last field.
std::string withExtra(const std::string& extra) { return std::string(minimalJSON) + extra + "}"; }

TEST(ExportOptions, ConstructorRules) {
    EXPECT_EQ(made(std::nullopt, "pt_BR").language, ExportLanguage::pt);
    EXPECT_EQ(made(std::nullopt, "fr_FR").language, ExportLanguage::en);
    // A locale without a language part falls back to English, as an unsupported language does.
    EXPECT_EQ(made(std::nullopt, "_US").language, ExportLanguage::en);
    EXPECT_EQ(made(ExportLanguage::es, "pt_BR").language, ExportLanguage::es);

    EXPECT_EQ(made().timeZoneID, "America/New_York");
    EXPECT_EQ(made().localeID, "en_US");
    // 0.0625 seconds is exactly 62.5 milliseconds in binary, so this pair shows that halves round
    // away from zero on both sides of it.
    EXPECT_EQ(made(std::nullopt, "en_US", Date::fromUnixSeconds(0.0625)).exportedAt.unixMilliseconds(), 63);
    EXPECT_EQ(made(std::nullopt, "en_US", Date::fromUnixSeconds(-0.0625)).exportedAt.unixMilliseconds(), -63);
    const Date rounded = made(std::nullopt, "en_US", Date::fromUnixSeconds(1709285400.1234)).exportedAt;
    EXPECT_EQ(rounded, Date::fromUnixMilliseconds(1709285400123));

    // Line breaks count as blank when a title is trimmed, and a title with nothing left becomes
    // absent rather than empty.
    EXPECT_EQ(made(std::nullopt, "en_US", {}, " \n\t ").title, std::nullopt);
    EXPECT_EQ(made(std::nullopt, "en_US", {}, "  Word  ").title, "Word");
    EXPECT_EQ(made(std::nullopt, "en_US", {}, std::nullopt).title, std::nullopt);
}

TEST(ExportOptions, DerivedValues) {
    ExportOptions options = made();
    EXPECT_EQ(options.timeZone().identifier(), "America/New_York");
    // An unknown zone falls back to the current one when it is used, but the stored identifier is
    // kept and written out unchanged.
    options.timeZoneID = "Mars/Olympus";
    EXPECT_EQ(options.timeZone().identifier(), TimeZone::current().identifier());
    EXPECT_NE(options.json().find("\"timeZoneID\":\"Mars/Olympus\""), std::string::npos);

    // A missing edition behaves like edition 1. Plain pages begin with edition 2 and the site name
    // with edition 3.
    for (auto [edition, plain, site] : {std::tuple{std::optional<int64_t>{}, false, false},
                                        std::tuple{std::optional<int64_t>{1}, false, false},
                                        std::tuple{std::optional<int64_t>{2}, true, false},
                                        std::tuple{std::optional<int64_t>{3}, true, true}}) {
        options.edition = edition;
        EXPECT_EQ(options.plainPages(), plain);
        EXPECT_EQ(options.namesSite(), site);
    }

    // A blank name gives way to the word for the user in the chosen language, or in English if
    // none is set; any other name comes back with its outer blanks intact.
    options.meName = "   ";
    options.language = ExportLanguage::es;
    EXPECT_EQ(options.me(), "Tú");
    options.language = std::nullopt;
    EXPECT_EQ(options.me(), "You");
    options.meName = " Odile ";
    EXPECT_EQ(options.me(), " Odile ");
}

TEST(ExportOptions, EncodesInFieldOrderWithMillisecondsAndWithoutAbsentFields) {
    ExportOptions options = made();
    // The whole text is compared, so field order matters. The limit, title and cover photo are
    // unset and must be left out, not written as null.
    EXPECT_EQ(options.json(),
              R"({"layout":"book","paper":"a4","timeZoneID":"America/New_York","localeID":"en_US","meName":"Odile",)"
              R"("includeAttachments":true,"exportedAt":1709285400000,"appVersion":"1.4","language":"en",)"
              R"("edition":3})");
    options.messageLimit = 50;
    options.title = "Us";
    options.coverPhoto = std::string(ExportOptions::noCoverPhoto);
    EXPECT_EQ(options.json(ExportOptions::KeyOrder::sorted),
              R"({"appVersion":"1.4","coverPhoto":"none","edition":3,"exportedAt":1709285400000,)"
              R"("includeAttachments":true,"language":"en","layout":"book","localeID":"en_US","meName":"Odile",)"
              R"("messageLimit":50,"paper":"a4","timeZoneID":"America/New_York","title":"Us"})");
}

TEST(ExportOptions, RoundTrip) {
    ExportOptions options = made(ExportLanguage::pt, "pt_BR", Date::fromUnixSeconds(1709285400.123), "Férias");
    // A negative limit is neither clamped nor rejected by encoding or decoding.
    options.messageLimit = -7;
    options.coverPhoto = "3F2A-GUID";
    options.meName = "Jos\u00E9 \"J\" \\ /";
    EXPECT_EQ(ExportOptions::fromJSON(options.json()), options);
    EXPECT_EQ(ExportOptions::fromJSON(options.json(ExportOptions::KeyOrder::sorted)), options);
    const ExportOptions plain = made();
    EXPECT_EQ(ExportOptions::fromJSON(plain.json()), plain);
}

TEST(ExportOptions, DecodingIsStrictAboutTypesAndValues) {
    const ExportOptions minimal = ExportOptions::fromJSON(withExtra(""));
    // Decoding does not derive a language from the locale: with es_ES and no language key, the
    // field stays empty and the words are English.
    EXPECT_EQ(minimal.language, std::nullopt);
    EXPECT_EQ(minimal.wordsLanguage(), ExportLanguage::en);
    EXPECT_EQ(minimal.localeID, "es_ES");
    EXPECT_EQ(minimal.edition, std::nullopt);
    EXPECT_EQ(minimal.exportedAt.unixMilliseconds(), 1709285400000);

    // A null optional counts as absent, and unknown keys are ignored. Keys are case-sensitive: if
    // "Title" were read as the title, its number would fail as a wrong type.
    const ExportOptions extra =
        ExportOptions::fromJSON(withExtra(R"(,"messageLimit":null,"unknownKey":[1],"Title":5,"title":"  x ")"));
    EXPECT_EQ(extra.messageLimit, std::nullopt);
    EXPECT_EQ(extra.title, "  x ");  // stored as read

    using Kind = ExportOptions::Failure::Kind;
    // Each row names the failure kind and the key it must report. Text that is not a JSON object
    // is malformed and has no key, while null for a required field counts as missing. The limit
    // 18446744073709551615 does not fit in a signed 64-bit integer, so it is a wrong type. The
    // counts given to replace must match the length of the text they remove.
    const struct {
        std::string json;
        Kind kind;
        const char* key;
    } failures[] = {
        {R"({"layout":"record"})", Kind::missingKey, "paper"},
        {"[1,2]", Kind::malformed, ""},
        {"{not json", Kind::malformed, ""},
        {withExtra(R"(,"language":"fr")"), Kind::badValue, "language"},
        {withExtra(R"(,"edition":"3")"), Kind::wrongType, "edition"},
        {withExtra(R"(,"edition":2.5)"), Kind::wrongType, "edition"},
        {withExtra(R"(,"messageLimit":18446744073709551615)"), Kind::wrongType, "messageLimit"},
        {withExtra(R"(,"title":7)"), Kind::wrongType, "title"},
        {std::string(minimalJSON).replace(std::string(minimalJSON).find("\"record\""), 8, "\"scroll\"") + "}",
         Kind::badValue, "layout"},
        {std::string(minimalJSON).replace(std::string(minimalJSON).find("true"), 4, "1") + "}", Kind::wrongType,
         "includeAttachments"},
        {std::string(minimalJSON).replace(std::string(minimalJSON).find("\"meName\":\"\","), 12, "") + "}",
         Kind::missingKey, "meName"},
        {std::string(minimalJSON).replace(std::string(minimalJSON).find("\"1.0\""), 5, "null") + "}",
         Kind::missingKey, "appVersion"},
    };
    for (const auto& f : failures) {
        try {
            ExportOptions::fromJSON(f.json);
            // Reached only when decoding succeeds, which would otherwise let a row pass without
            // checking anything.
            ADD_FAILURE() << "decoded " << f.json;
        } catch (const ExportOptions::Failure& failure) {
            EXPECT_EQ(failure.kind, f.kind) << f.json;
            EXPECT_EQ(failure.key, f.key) << f.json;
        }
    }
    // A number written as a fraction is accepted when its value is whole, unlike the 2.5 above.
    EXPECT_EQ(ExportOptions::fromJSON(withExtra(R"(,"edition":2.0)")).edition, 2);
}

TEST(ExportOptions, Equality) {
    ExportOptions a = made();
    ExportOptions b = a;
    // The same name with a precomposed é and with e plus a combining accent: the bytes differ, yet
    // the options compare equal.
    a.meName = "Jos\u00E9";
    b.meName = "Jose\u0301";
    EXPECT_EQ(a, b);
    b.coverPhoto = std::string(ExportOptions::noCoverPhoto);
    EXPECT_NE(a, b);
    // Copying a back first leaves one differing field for each comparison that follows.
    b = a;
    b.exportedAt = a.exportedAt.adding(0.001);
    EXPECT_NE(a, b);
    b = a;
    b.language = std::nullopt;
    EXPECT_NE(a, b);
}

// Raw values match by exact case and give nothing when unknown, whereas building a language from a
// locale ignores the region and falls back to English.
TEST(ExportEnumerations, RawValues) {
    EXPECT_EQ(ExportLayout::fromRaw("book"), ExportLayout::book);
    EXPECT_EQ(ExportLayout::fromRaw("Book"), std::nullopt);
    EXPECT_EQ(ExportFormat(ExportFormat::csv).fileExtension(), "csv");
    EXPECT_EQ(ExportFormat::fromRaw("html"), ExportFormat::html);
    EXPECT_EQ(ExportLanguage(ExportLanguage::pt).htmlCode(), "pt-BR");
    EXPECT_EQ(ExportLanguage(ExportLanguage::es).htmlCode(), "es");
    EXPECT_EQ(ExportLanguage::fromRaw("fr"), std::nullopt);
    EXPECT_EQ(ExportLanguage(Locale("pt_PT")), ExportLanguage::pt);
    EXPECT_EQ(ExportLanguage(Locale("es_MX")), ExportLanguage::es);
    EXPECT_EQ(ExportLanguage(Locale("de_DE")), ExportLanguage::en);
}

TEST(ExportOptions, CurrentAppVersion) {
    EXPECT_EQ(ExportOptions::currentAppVersion(), "1.0");
    ExportOptions::setBundleShortVersion("2.3");
    EXPECT_EQ(ExportOptions::currentAppVersion(), "2.3");
    // Clears the shared version again, so the fallback returns and later tests in this process do
    // not see 2.3.
    ExportOptions::setBundleShortVersion(std::nullopt);
    EXPECT_EQ(ExportOptions::currentAppVersion(), "1.0");
}

}  // namespace
}  // namespace quirewell
