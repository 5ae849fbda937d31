/*
 * Checks two decisions made from the stored settings: whether the tour is shown, and whether an
 * update check carries the parameter that marks a first one. Both look at which keys are present
 * as a sign of earlier use, but they treat tourSeen differently. Each table row starts from empty
 * settings, and the end of each test follows one settings object through its changes.
 */
#include <gtest/gtest.h>

#include "core/settings/FirstCheck.h"
#include "core/settings/FirstRun.h"

namespace quirewell {
namespace {

using Values = std::vector<std::pair<std::string, MemorySettings::Value>>;

void fill(MemorySettings& settings, const Values& values) {
    for (const auto& [key, value] : values) settings.set(key, value);
}

TEST(FirstRun, TourIsDueOnlyOnAnAccountWithoutEarlierUse) {
    const struct {
        Values values;
        bool due;
    } cases[] = {
        {{}, true},
        {{{"tourSeen", false}}, true},
        {{{"tourSeen", true}}, false},
        {{{"tourSeen", std::string("true")}}, true},  // a text is not the Boolean
        {{{"paper", std::string("")}}, false},        // present, though empty
        {{{"lastLayout", std::string("book")}}, false},
        {{{"meName", std::string("Ana")}}, false},
        {{{"timeZone", std::string("")}}, false},
        {{{"updates.launchedBefore", true}}, false},
        {{{"updates.lastCheckTime", 1.7e9}}, false},
        {{{"updates.automaticChecks", false}}, false},
        {{{"exportLanguage", std::string("es")}, {"shortHistorySeen", 3.0}}, true},
    };
    for (const auto& c : cases) {
        MemorySettings settings;
        fill(settings, c.values);
        EXPECT_EQ(FirstRun::shouldShowTour(settings), c.due) << (c.values.empty() ? "" : c.values.front().first);
    }
    MemorySettings settings;
    // Stores the Boolean true, the one value of tourSeen that the table above accepts as seen.
    FirstRun::markSeen(settings);
    EXPECT_EQ(settings.boolean("tourSeen"), true);
    EXPECT_FALSE(FirstRun::shouldShowTour(settings));
}

TEST(FirstCheck, NewInstallationsAskWithTheParameterUntilAFeedLoads) {
    const std::vector<std::map<std::string, std::string>> first{{{"key", "first"}, {"value", "1"}}};
    const struct {
        Values values;
        // The value that settle leaves in morrowfen.firstCheckSent: false means the parameter is
        // still to be sent, true means it is not.
        std::optional<bool> settled;
    } cases[] = {
        {{}, false},
        {{{"paper", std::string("")}}, true},
        {{{"updates.lastCheckTime", 1.7e9}}, true},
        {{{"tourSeen", true}}, false},  // the tour alone is not earlier use
        {{{"morrowfen.firstCheckSent", true}, {"meName", std::string("x")}}, true},
        {{{"morrowfen.firstCheckSent", false}, {"meName", std::string("x")}}, false},
    };
    for (const auto& c : cases) {
        MemorySettings settings;
        fill(settings, c.values);
        FirstCheck::settle(settings);
        EXPECT_EQ(settings.boolean("morrowfen.firstCheckSent"), c.settled);
        EXPECT_EQ(FirstCheck::parameters(settings), c.settled == false ? first : decltype(first){});
    }

    // The order over a life of the settings: no parameter before settle, the parameter after it on
    // every request, and none once markSent has run. A lastLayout stored in between does not end
    // it, though it would have counted before the first settle.
    MemorySettings settings;
    EXPECT_TRUE(FirstCheck::parameters(settings).empty());  // not settled yet
    FirstCheck::settle(settings);
    EXPECT_EQ(FirstCheck::parameters(settings), first);
    settings.set("lastLayout", std::string("record"));
    FirstCheck::settle(settings);  // settled once: later keys change nothing
    EXPECT_EQ(FirstCheck::parameters(settings), first);
    FirstCheck::markSent(settings);
    EXPECT_TRUE(FirstCheck::parameters(settings).empty());
    EXPECT_EQ(settings.boolean("morrowfen.firstCheckSent"), true);
}

}  // namespace
}  // namespace quirewell
