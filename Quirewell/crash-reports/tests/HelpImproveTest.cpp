/*
 * Checks what the opt-in leaves in the settings as it is switched on, off and on again, and which
 * builds are given a reporter at all. The second test also pins the configuration of the release
 * build's reporter, without running it.
 */
#include "Quirewell/crash-reports/HelpImprove.h"

#include <gtest/gtest.h>

#include "Quirewell/crash-reports/QuirewellCrashReports.h"

namespace quirewell {
namespace {

TEST(HelpImproveTest, TheOptInRemembersItsFirstMomentAndForgetsOnOff) {
    MemorySettings settings;
    EXPECT_FALSE(HelpImprove::isOn(settings));
    HelpImprove::set(true, settings, Date::fromUnixSeconds(100));
    // Switching on while already on keeps the first moment, 100; moving it to 200 would drop logs
    // written in between.
    HelpImprove::set(true, settings, Date::fromUnixSeconds(200));
    EXPECT_TRUE(HelpImprove::isOn(settings));
    EXPECT_EQ(settings.number(HelpImprove::sinceKey), 100);

    settings.setTexts(HelpImprove::sentKey, {"Quirewell-1.ips"});
    HelpImprove::set(false, settings, Date::fromUnixSeconds(300));
    EXPECT_FALSE(HelpImprove::isOn(settings));
    // Off is stored as a value, so this key stays, while the moment and the sent names are
    // removed.
    EXPECT_TRUE(settings.contains(HelpImprove::enabledKey));
    EXPECT_FALSE(settings.contains(HelpImprove::sinceKey));
    EXPECT_FALSE(settings.contains(HelpImprove::sentKey));

    HelpImprove::set(true, settings, Date::fromUnixSeconds(400));
    // Nothing of the first opt-in survives: the moment is the new 400, and the sent list stays
    // absent.
    EXPECT_EQ(settings.number(HelpImprove::sinceKey), 400);
    EXPECT_FALSE(settings.texts(HelpImprove::sentKey));
}

TEST(HelpImproveTest, OnlyTheReleaseBuildWithoutADataFolderMayReport) {
    using namespace QuirewellCrashReports;
    EXPECT_TRUE(mayReport(releaseBundleID, false));
    EXPECT_FALSE(mayReport(releaseBundleID, true));
    // The bundle ID must match exactly; a shared beginning is not enough.
    EXPECT_FALSE(mayReport(releaseBundleID + ".dev", false));
    EXPECT_FALSE(mayReport(std::nullopt, false));
    EXPECT_EQ(syntheticSuite, releaseBundleID + ".dev.synthetic-run");

    auto settings = std::make_shared<MemorySettings>();
    const std::string endpoint = "https://reports.test/api/crash";
    EXPECT_FALSE(reporter(releaseBundleID + ".dev", false, endpoint, settings, nullptr));
    // A null transport will do because only the configuration is read here and nothing is posted.
    const std::optional<CrashReporter> release = reporter(releaseBundleID, false, endpoint, settings, nullptr);
    ASSERT_TRUE(release);
    EXPECT_EQ(release->config.app, "quirewell");
    EXPECT_EQ(release->config.processNames, std::vector<std::string>{"Quirewell"});
    EXPECT_EQ(release->config.bundleID, releaseBundleID);
    EXPECT_EQ(release->config.endpoint, endpoint);
    EXPECT_EQ(release->config.perLaunch, 3u);
    EXPECT_EQ(release->config.maxAge, 2'592'000);
    EXPECT_EQ(release->config.folders, CrashReporter::systemFolders());
    EXPECT_FALSE(release->isStoreBuild());
}

}  // namespace
}  // namespace quirewell
