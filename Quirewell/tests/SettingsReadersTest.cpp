// The settings store, its suites, and the readers over it, in development and
// release builds.

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>

#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/Prefs.h"
#include "Quirewell/model/SettingsReaders.h"
#include "Quirewell/model/StoreSettingsAccess.h"
#include "core/settings/FirstCheck.h"
#include "core/settings/FirstRun.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

// Checks which source wins when a setting can come from the store, from an environment variable or
// from the system. This helper makes a development or release environment out of a plain map, so
// the variables of the machine running the tests play no part. Tests that need a store open one in
// the fixture's temporary folder and pass it to the readers, with such an environment where
// variables count. The last test closes a store and reopens its file, to see what survives.
BuildEnvironment environment(bool development, std::map<std::string, std::string> variables) {
    return BuildEnvironment(development ? "app.quirewell.Quirewell.dev" : "app.quirewell.Quirewell",
                            [variables](const std::string& name) -> std::optional<std::string> {
                                // The map is captured by value, because the lookup is kept in the
                                // environment and outlives this call.
                                auto it = variables.find(name);
                                // An absent variable gives no value, while one set to the empty
                                // text gives that text. The own name below depends on the
                                // difference.
                                if (it == variables.end()) return std::nullopt;
                                return it->second;
                            });
}

// A new fixture, and so a new folder, is made for each test; no settings file carries over.
class SettingsReadersTest : public ::testing::Test {
protected:
    QString folder() const { return QString::fromStdString(dir.path().string()); }
    test::TempDir dir;
};

TEST_F(SettingsReadersTest, SuiteNamesAreDevelopmentOnlyAndPlain) {
    struct Case {
        bool development;
        const char* value;
        std::optional<std::string> expected;
    };
    // A name needs the lower-case prefix and something after it. Dots, underscores, hyphens and
    // digits may follow, but no slash or space. The name becomes a file name, so a slash as in
    // quirewell-../x would lead out of the settings folder.
    const Case cases[] = {
        {true, "quirewell-test", "quirewell-test"}, {true, "quirewell-a.b_c-1", "quirewell-a.b_c-1"},
        {false, "quirewell-test", std::nullopt},    {true, "other-suite", std::nullopt},
        {true, "Quirewell-test", std::nullopt},     {true, "quirewell-", std::nullopt},
        {true, "quirewell-../x", std::nullopt},     {true, "quirewell-a/b", std::nullopt},
        {true, "quirewell-a b", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppDefaults::suiteName(environment(c.development, {{"QUIREWELL_DEFAULTS", c.value}})), c.expected)
            << c.value;
    EXPECT_FALSE(AppDefaults::suiteName(environment(true, {})));
}

TEST_F(SettingsReadersTest, ASuiteIsItsOwnFileWipedOnlyByOne) {
    const auto suite = environment(true, {{"QUIREWELL_DEFAULTS", "quirewell-x"}});
    // The store is released at the end of this statement, so the value read further down comes
    // from the file.
    AppDefaults::open(suite, folder())->setValue("meName", "Kept");
    const auto fresh = [](const char* value) {
        return environment(true, {{"QUIREWELL_DEFAULTS", "quirewell-x"}, {"QUIREWELL_DEFAULTS_FRESH", value}});
    };
    // Only the text 1 wipes a suite; true leaves it as it was.
    auto kept = AppDefaults::open(fresh("true"), folder());
    EXPECT_EQ(kept->string("meName"), "Kept");
    EXPECT_TRUE(kept->fileName().endsWith("/quirewell-x.ini"));
    // Lets go of the first store before the same file is opened again to be wiped.
    kept.reset();
    EXPECT_FALSE(AppDefaults::open(fresh("1"), folder())->contains("meName"));
    // Release builds and other names use the standard store.
    for (const auto& other : {environment(false, {{"QUIREWELL_DEFAULTS", "quirewell-x"}}),
                              environment(true, {{"QUIREWELL_DEFAULTS", "other-suite"}})})
        EXPECT_TRUE(AppDefaults::open(other, folder())->fileName().endsWith("/Quirewell.ini"));
}

TEST_F(SettingsReadersTest, TheStoreSaysWhichKeyChanged) {
    SettingsStore store(folder() + "/s.ini");
    // Connected before the first change, as a spy misses what was emitted earlier. Setting and
    // removing a value each count as one change.
    QSignalSpy changes(&store, &SettingsStore::changed);
    store.setValue("paper", "a4");
    store.remove("paper");
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes[0][0].toString(), "paper");
    store.setValue("paper", "");
    EXPECT_TRUE(store.contains("paper")) << "the empty text is a value";
}

TEST_F(SettingsReadersTest, TimeZoneSettingBeatsTheVariable) {
    SettingsStore store(folder() + "/s.ini");
    const auto tokyo = environment(true, {{"QUIREWELL_TIME_ZONE", "Asia/Tokyo"}});
    const auto nowhere = environment(true, {{"QUIREWELL_TIME_ZONE", "Mars/Olympus"}});
    // Read from the machine, so the test holds in whatever zone it runs.
    const std::string current = TimeZone::current().identifier();
    store.setValue("timeZone", "Europe/Lisbon");
    EXPECT_EQ(SettingsReaders::timeZone(store, tokyo).identifier(), "Europe/Lisbon");
    // An empty setting counts as none, which lets the variable through.
    store.setValue("timeZone", "");
    EXPECT_EQ(SettingsReaders::timeZone(store, tokyo).identifier(), "Asia/Tokyo");
    EXPECT_EQ(SettingsReaders::timeZone(store, nowhere).identifier(), current);
    EXPECT_EQ(SettingsReaders::timeZone(store, environment(false, {{"QUIREWELL_TIME_ZONE", "Asia/Tokyo"}})).identifier(),
              current);
    // An unknown zone in the setting falls back to the current zone and not to the variable,
    // although Asia/Tokyo would be valid.
    store.setValue("timeZone", "Mars/Olympus");
    EXPECT_EQ(SettingsReaders::timeZone(store, tokyo).identifier(), current);
}

TEST_F(SettingsReadersTest, OwnNameAndDataFolder) {
    SettingsStore store(folder() + "/s.ini");
    // Here an empty variable is an answer, an empty name, and does not fall through to the
    // account's name.
    EXPECT_EQ(SettingsReaders::meName(store, environment(true, {{"QUIREWELL_ME_NAME", ""}})), "");
    EXPECT_EQ(SettingsReaders::meName(store, environment(true, {{"QUIREWELL_ME_NAME", "Ada"}})), "Ada");
    // A release build ignores the variable and takes the account's full name.
    EXPECT_EQ(SettingsReaders::meName(store, environment(false, {{"QUIREWELL_ME_NAME", "Ada"}})),
              Prefs::accountFullName());
    store.setValue("meName", "Bea");
    EXPECT_EQ(SettingsReaders::meName(store, environment(true, {{"QUIREWELL_ME_NAME", "Ada"}})), "Bea");

    EXPECT_EQ(SettingsReaders::dataFolder(environment(true, {{"QUIREWELL_DATA_DIR", "/data/mac"}})),
              std::filesystem::path("/data/mac"));
    // A relative path is resolved against the working directory.
    EXPECT_EQ(SettingsReaders::dataFolder(environment(true, {{"QUIREWELL_DATA_DIR", "rel"}})),
              std::filesystem::current_path() / "rel");
    EXPECT_FALSE(SettingsReaders::dataFolder(environment(false, {{"QUIREWELL_DATA_DIR", "/data/mac"}})));
    EXPECT_FALSE(SettingsReaders::dataFolder(environment(true, {})));
}

TEST_F(SettingsReadersTest, ExportLocaleFollowsTheChosenLanguage) {
    SettingsStore store(folder() + "/s.ini");
    struct Case {
        const char* language;
        const char* current;
        const char* expected;
    };
    // The language comes from the setting and the region from the current locale: es on en_US
    // gives es_US. With no region to take, pt becomes pt_BR and es stays bare. A language that is
    // not offered, such as fr, or an empty setting leaves the current locale as it is.
    const Case cases[] = {
        {"es", "en_US", "es_US"}, {"pt", "en_US", "pt_US"}, {"pt", "en", "pt_BR"}, {"es", "en", "es"},
        {"en", "en_US", "en_US"}, {"fr", "en_US", "en_US"}, {"", "en_US", "en_US"}, {"es", "es_MX", "es_MX"},
    };
    for (const Case& c : cases) {
        store.setValue("exportLanguage", c.language);
        EXPECT_EQ(SettingsReaders::exportLocale(store, Locale("en_US"), Locale(c.current)).identifier(), c.expected)
            << c.language << " on " << c.current;
    }
    // Languages are compared without their regions, so es_ES beside es_MX is no other language.
    // When they differ, the first locale's language is named in that language itself.
    EXPECT_FALSE(SettingsReaders::otherExportLanguage(Locale("es_ES"), Locale("es_MX")));
    EXPECT_EQ(SettingsReaders::otherExportLanguage(Locale("en_US"), Locale("es_ES")), "English");
    EXPECT_EQ(SettingsReaders::otherExportLanguage(Locale("pt_US"), Locale("en_US")), "Português (Brasil)");
}

TEST_F(SettingsReadersTest, FirstRunRulesReadTheFileAsWritten) {
    const QString file = folder() + "/first.ini";
    {
        SettingsStore store(file);
        StoreSettingsAccess access(store);
        // Asked while the store is still empty, which is what marks a first run.
        EXPECT_TRUE(FirstRun::shouldShowTour(access));
        FirstCheck::settle(access);
        EXPECT_EQ(FirstCheck::parameters(access).size(), 1u) << "a new installation";
        store.setValue("paper", "");
        EXPECT_FALSE(FirstRun::shouldShowTour(access)) << "an empty text counts as earlier use";
        // Writes the file before the second store opens it.
        store.sync();
    }
    SettingsStore reopened(file);
    StoreSettingsAccess access(reopened);
    // An INI file keeps values as text, so the stored false has to be recognised as a Boolean
    // again when read.
    EXPECT_EQ(access.boolean(std::string(FirstCheck::sentKey)), false) << "the Boolean survives the file";
    // Once marked as sent, the check has no parameters left to give.
    FirstCheck::markSent(access);
    EXPECT_TRUE(FirstCheck::parameters(access).empty());
    reopened.setValue("tourSeen", "yes");
    EXPECT_FALSE(access.boolean("tourSeen")) << "not a Boolean";
}

}  // namespace
}  // namespace quirewell
