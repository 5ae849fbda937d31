// Crash reporting in the app: the settings over the shared store, the
// throw-away suite of data-folder runs, and which builds schedule a run.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Quirewell/crash/CrashReporting.h"
#include "Quirewell/model/StoreSettingsAccess.h"
#include "Quirewell/model/BuildEnvironment.h"
#include "core/tests/support/TestSupport.h"
#include "Quirewell/crash-reports/HelpImprove.h"
#include "Quirewell/crash-reports/QuirewellCrashReports.h"

namespace quirewell {
namespace {

// Checks how crash reporting stores its settings and when it schedules a run. The settings tests
// write through one object and read through a second one over the same place, so that only what
// was really kept, or really thrown away, counts. The scheduling test swaps the process-wide
// BuildEnvironment and has to drop the replacement at the end. The last two tests pin the address
// reports go to and the identifier the app is built with.
QString pathOf(const test::TempDir& folder, const char* name) {
    return QDir(QString::fromStdString(folder.path().string())).filePath(name);
}

TEST(CrashReporting, TheOptInAndTheSentListSurviveTheSettingsFile) {
    test::TempDir folder("crash-settings");
    const QString file = pathOf(folder, "settings.ini");
    {
        // The inner block ends both objects before the file is opened again, so nothing can be
        // answered from memory.
        SettingsStore store(file);
        StoreSettingsAccess settings(store);
        // The quarter second is exact in binary, so the value can be compared with plain equality
        // after its way through the file, and a store that cuts fractions fails.
        HelpImprove::set(true, settings, Date::fromUnixSeconds(1'700'000'000.25));
        settings.setTexts(HelpImprove::sentKey, {"Quirewell-1.ips"});
        // The comma inside the first text is the hard case: a list joined and split at commas
        // would come back as three texts instead of two.
        settings.setTexts("two", {"a, b", "c"});
        store.sync();
    }
    SettingsStore reopened(file);
    const StoreSettingsAccess settings(reopened);
    EXPECT_TRUE(HelpImprove::isOn(settings));
    EXPECT_EQ(settings.number(HelpImprove::sinceKey), 1'700'000'000.25);
    EXPECT_EQ(settings.texts(HelpImprove::sentKey), std::vector<std::string>{"Quirewell-1.ips"});
    EXPECT_EQ(settings.texts("two"), (std::vector<std::string>{"a, b", "c"}));
    // An absent key has to differ from a stored empty list, 0 or false, so each getter answers
    // with no value.
    EXPECT_EQ(settings.texts("absent"), std::nullopt);
    EXPECT_EQ(settings.number("absent"), std::nullopt);
    EXPECT_EQ(settings.boolean("absent"), std::nullopt);
}

TEST(CrashReporting, ADataFolderRunStartsFromAnEmptyThrowAwaySuite) {
    test::TempDir folder("crash-suite");
    const QString settingsFolder = QString::fromStdString(folder.path().string());
    // Turned on in a first suite, so that the second opening of the same folder has something to
    // throw away.
    HelpImprove::set(true, *CrashReporting::openDefaults(true, settingsFolder), Date::fromUnixSeconds(5));
    const auto again = CrashReporting::openDefaults(true, settingsFolder);
    EXPECT_FALSE(HelpImprove::isOn(*again));
    EXPECT_EQ(again->number(HelpImprove::sinceKey), std::nullopt);
    EXPECT_TRUE(QFile::exists(QDir(settingsFolder).filePath(
        QString::fromStdString(QuirewellCrashReports::releaseBundleID) + ".dev.synthetic-run.ini")));
}

TEST(CrashReporting, OnlyTheReleaseBuildSchedulesARunAndStopEndsIt) {
    // Answers every environment lookup with nothing, so the variables of the machine running the
    // tests can't change the outcome.
    const auto noVariables = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    BuildEnvironment::replaceForTesting(BuildEnvironment(QuirewellCrashReports::releaseBundleID + ".dev", noVariables));
    CrashReporting::startSoon();
    EXPECT_FALSE(CrashReporting::isScheduled());
    // The switch still reads and writes its store in a development build.
    EXPECT_NO_THROW((void)HelpImprove::isOn(*CrashReporting::defaults()));

    BuildEnvironment::replaceForTesting(BuildEnvironment(QuirewellCrashReports::releaseBundleID, noVariables));
    CrashReporting::startSoon();
    EXPECT_TRUE(CrashReporting::isScheduled());
    // Stopped straight after the check, so the scheduled run doesn't carry over into later tests.
    CrashReporting::stop();
    EXPECT_FALSE(CrashReporting::isScheduled());
    // Drops the replacement; the identifier test below reads the real environment.
    BuildEnvironment::replaceForTesting(std::nullopt);
}

TEST(CrashReporting, ReportsArePostedToTheSite) {
    EXPECT_EQ(CrashReporting::endpoint(), "https://quirewell.app/api/crash");
}

TEST(CrashReporting, TheReleaseIdentifierIsTheOneTheAppIsBuiltWith) {
    // A development build carries the same identifier with ".dev" added, so the check holds in
    // both kinds of build.
    EXPECT_EQ(QuirewellCrashReports::releaseBundleID + (BuildEnvironment::current().isDevelopment() ? ".dev" : ""),
              BuildEnvironment::builtIdentifier());
}

}  // namespace
}  // namespace quirewell
