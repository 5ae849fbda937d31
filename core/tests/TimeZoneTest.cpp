/*
 * Checks time zones against the C library, fixed offsets and the names ICU gives. For the offsets,
 * instantsFor picks the moments, systemOffsets asks the C library about them in a child process,
 * and the test compares both answers index by index. The tests of threads and names run over the
 * zones that systemZones reads from the system's table. They need the system's zone files, and the
 * last test changes TZ for the whole process and puts it back.
 */
#include "core/intl/Locale.h"
#include "core/tz/TimeZone.h"
#include "core/tz/TzDatabase.h"
#include "core/tz/TzFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace quirewell {
namespace {

// In seconds, like the offsets and Unix instants they are combined with.
constexpr int64_t hour = 3600;
constexpr int64_t day = 86400;

// The instants to compare: a fine grid over 1970-2037, a coarse one over
// 1850-2100, and both sides of every transition the zone's file lists.
std::vector<int64_t> instantsFor(const std::string& zone) {
    std::vector<int64_t> out;
    // The end is the start of 2038. A step of 7 hours 13 minutes does not divide a day, so the
    // samples move through the hours of the day; it makes about 82,600 instants.
    for (int64_t t = 0; t < 2145916800; t += 7 * hour + 13 * 60) out.push_back(t);
    // From the start of 1850 to the start of 2100, about 16,700 instants.
    for (int64_t t = -3786825600; t < 4102444800; t += 5 * day + 11 * hour) out.push_back(t);
    // The zone must have a file in the database, as the result of read is used directly.
    const auto file = TzFile::parse(*TzDatabase::read(zone));
    for (const auto& transition : file.transitions) {
        // The instants at -1 and 0 pin the exact second at which the offset changes. The list is
        // neither sorted nor free of duplicates, which does no harm because results are matched by
        // index.
        for (int64_t delta : {-hour, int64_t{-1}, int64_t{0}, int64_t{1}, hour}) out.push_back(transition.at + delta);
    }
    return out;
}

// The C library's offsets under TZ, computed in a child so the test process's
// own TZ and time-zone state stay untouched.
std::vector<long> systemOffsets(const std::string& zone, const std::vector<int64_t>& instants) {
    int fds[2];
    // An empty result means failure. The caller notices it because the size differs from the
    // number of instants.
    if (::pipe(fds) != 0) return {};
    // The child has its own copy of the environment, so setting TZ there does not reach the tests
    // that follow.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        ::setenv("TZ", zone.c_str(), 1);
        ::tzset();
        std::vector<long> offsets;
        for (int64_t t : instants) {
            const std::time_t at = static_cast<std::time_t>(t);
            std::tm fields{};
            // The offset is in seconds east of UTC. The value -999999 marks an instant that could
            // not be converted; no zone has such an offset, so it shows up as a difference.
            offsets.push_back(::localtime_r(&at, &fields) ? fields.tm_gmtoff : -999999);
        }
        // Sent as raw memory: both ends are the same program, so the size and byte order of long
        // agree.
        const auto* bytes = reinterpret_cast<const char*>(offsets.data());
        size_t left = offsets.size() * sizeof(long);
        // A write may take less than it was given, so this goes on until the rest is sent. The
        // data is larger than a pipe usually holds, and the child then waits here for the parent
        // to read.
        while (left > 0) {
            const ssize_t n = ::write(fds[1], bytes, left);
            // Leaves with _exit so that the child does not run the test program's exit handlers or
            // write out its buffered output a second time.
            if (n <= 0) ::_exit(1);
            bytes += n;
            left -= static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::vector<long> offsets(instants.size());
    auto* bytes = reinterpret_cast<char*>(offsets.data());
    size_t left = offsets.size() * sizeof(long);
    // Reading comes before waitpid: a child blocked on a full pipe would not exit, and both would
    // wait for each other.
    while (left > 0) {
        const ssize_t n = ::read(fds[0], bytes, left);
        // The parent has closed its own write end, so read returns 0 once the child is gone, even
        // when it ended early.
        if (n <= 0) break;
        bytes += n;
        left -= static_cast<size_t>(n);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Offsets count only if they arrived complete and the child exited normally with 0.
    if (left != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return offsets;
}

// The identifiers of the system's zone table.
std::vector<std::string> systemZones() {
    std::ifstream table(std::string(TzDatabase::root) + "/zone.tab");
    std::vector<std::string> out;
    for (std::string line; std::getline(table, line);) {
        // Comment lines and blank lines hold no zone.
        if (line.empty() || line.front() == '#') continue;
        // The identifier is the third field, so it starts after the second tab.
        const auto start = line.find('\t', line.find('\t') + 1) + 1;
        // The fourth field is optional. Without a third tab find returns npos, and substr then
        // takes the rest of the line.
        out.push_back(line.substr(start, line.find('\t', start) - start));
    }
    return out;
}

TEST(TimeZone, OffsetsAgreeWithTheSystemsTzDatabase) {
    const char* zones[] = {
        // changed since ICU's built-in rules
        "America/Mexico_City", "America/Nuuk", "Asia/Almaty", "Africa/Cairo", "America/Ciudad_Juarez",
        "America/Coyhaique",
        // unchanged, and the unusual: half-hour and 45-minute offsets, negative daylight saving, far south
        "Europe/Lisbon", "America/New_York", "Asia/Tokyo", "Australia/Lord_Howe", "Pacific/Chatham",
        "Europe/Dublin", "Africa/Casablanca", "Asia/Jerusalem", "Antarctica/Troll", "Asia/Kolkata", "Europe/Kyiv",
        "America/Santiago", "UTC", "Etc/GMT+5"};
    for (const std::string zone : zones) {
        const auto ours = TimeZone::named(zone);
        ASSERT_TRUE(ours) << zone;
        const auto instants = instantsFor(zone);
        const auto expected = systemOffsets(zone, instants);
        // Stops here when the child failed, before expected is indexed below.
        ASSERT_EQ(expected.size(), instants.size()) << zone;
        int differences = 0;
        // Gives up on a zone after five differences, so that one wrong rule does not print
        // thousands of failures.
        for (size_t i = 0; i < instants.size() && differences < 5; ++i) {
            const long offset = static_cast<long>(ours->secondsFromGMT(Date::fromUnixSeconds(instants[i])));
            if (offset != expected[i]) {
                ++differences;
                ADD_FAILURE() << zone << " at " << instants[i] << ": " << offset << " != " << expected[i];
            }
        }
    }
}

TEST(TimeZone, ZonesChangedSinceICUsRulesHaveTodaysOffsets) {
    const Date july2024 = Date::fromUnixSeconds(1719792000);  // 2024-07-01 00:00 UTC
    // The offset and the daylight flag are checked separately. New York is at -4 hours with
    // daylight time, Mexico City at -6 without. Dublin's summer hour counts as daylight time, even
    // where the zone data describes its winter as a negative saving.
    const struct {
        const char* zone;
        int64_t seconds;
        bool daylight;
    } cases[] = {
        {"America/Mexico_City", -6 * hour, false}, {"America/Nuuk", -1 * hour, true},
        {"Asia/Almaty", 5 * hour, false},          {"Africa/Cairo", 3 * hour, true},
        {"America/Ciudad_Juarez", -6 * hour, true}, {"America/New_York", -4 * hour, true},
        {"Europe/Dublin", 1 * hour, true},          {"Asia/Tokyo", 9 * hour, false},
    };
    for (const auto& c : cases) {
        const auto zone = TimeZone::named(c.zone);
        ASSERT_TRUE(zone) << c.zone;
        EXPECT_EQ(zone->secondsFromGMT(july2024), c.seconds) << c.zone;
        EXPECT_EQ(zone->isDaylightSavingTime(july2024), c.daylight) << c.zone;
        EXPECT_EQ(zone->identifier(), c.zone);
    }
}

TEST(TimeZone, LinksReadTheirTargetsRules) {
    // Links whose targets' rules changed after ICU's data was made.
    const Date july2024 = Date::fromUnixSeconds(1719792000);
    EXPECT_EQ(TimeZone::named("Mexico/General")->secondsFromGMT(july2024), -6 * hour);
    EXPECT_EQ(TimeZone::named("America/Godthab")->secondsFromGMT(july2024), -1 * hour);
    EXPECT_EQ(TimeZone::named("Egypt")->secondsFromGMT(july2024), 3 * hour);
    // A link takes the rules of its target but keeps the name it was asked by.
    EXPECT_EQ(TimeZone::named("US/Eastern")->identifier(), "US/Eastern");
}

TEST(TimeZone, IdentifiersThatAreNoZoneFile) {
    // Some of these can lead to real files when joined to the database's directory, such as
    // zone.tab, posix/Europe/Paris or a path with "..". Finding a file is therefore not enough for
    // a name to be accepted.
    for (const char* identifier : {"Mars/Olympus", "", "Etc/Unknown", "../zoneinfo/UTC", "/usr/share/zoneinfo/UTC",
                                   "Europe//Paris", "Europe/./Paris", "zone.tab", "tzdata.zi", "posix/Europe/Paris",
                                   "right/UTC", "localtime", "Europe/Paris\n"}) {
        EXPECT_FALSE(TimeZone::named(identifier)) << identifier;
    }
    // A name only ICU knows still names its zone.
    EXPECT_TRUE(TimeZone::named("PST"));
}

TEST(TimeZone, KnownIsWhetherANameGivesAZone) {
    // A mix of zone files, links, names without a file and names that are refused.
    for (const char* identifier : {"Europe/Paris", "US/Eastern", "PST", "GMT+5", "America/Ciudad_Juarez", "Mars/Olympus",
                                   "", "Etc/Unknown", "../zoneinfo/UTC", "right/UTC", "Europe/Paris\n"}) {
        // Compares the two functions with each other, so this test does not say which names are
        // zones, just that both give the same answer.
        EXPECT_EQ(TimeZone::isKnown(identifier), TimeZone::named(identifier).has_value()) << identifier;
    }
}

TEST(TimeZone, ZonesAskedForFromManyThreadsAtOnce) {
    const auto identifiers = systemZones();
    // Guards against a missing or short table, with which the rest would compare next to nothing.
    ASSERT_GT(identifiers.size(), 300u);
    // These fall in April 1938, January 2024, July 2024 and January 2065: old rules, both halves
    // of a recent year, and a date far ahead.
    const Date instants[] = {Date::fromUnixSeconds(-1'000'000'000), Date::fromUnixSeconds(1'704'067'200),
                             Date::fromUnixSeconds(1'719'792'000), Date::fromUnixSeconds(3'000'000'000)};
    // What each thread saw, zone by zone in the table's order: offsets and abbreviations.
    std::vector<std::vector<std::string>> seen(8);
    // The outer vector has its full size before the first thread starts, and a thread writes to
    // its own element only, so no lock is needed.
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t) {
        // The index t is copied because the loop changes it while the threads run.
        threads.emplace_back([&, t] {
            seen[t].resize(identifiers.size());
            for (size_t k = 0; k < identifiers.size(); ++k) {
                // Thread 1 starts at index 37 and thread 7 at 259, which is below the 300 checked
                // above, so the eight starts differ. Results are stored under i, not k, and so end
                // up in the table's order.
                const size_t i = (k + t * 37) % identifiers.size();  // each thread starts elsewhere
                const auto zone = TimeZone::named(identifiers[i]);
                // Leaves an empty text, which shows as a difference if another thread did get the
                // zone.
                if (!zone) continue;
                for (const Date at : instants) {
                    seen[t][i] += std::to_string(zone->secondsFromGMT(at)) + zone->abbreviation(at).value_or("-") + " ";
                }
            }
        });
    }
    // The results may be read only after the threads are done.
    for (auto& thread : threads) thread.join();
    // Thread 0 is the reference for the other seven.
    for (size_t t = 1; t < seen.size(); ++t) EXPECT_EQ(seen[t], seen[0]);
    // Agreement alone could hide a shared mistake, so one zone is checked against fixed text, with
    // one offset and abbreviation for each of the four instants.
    EXPECT_EQ(seen[0][std::find(identifiers.begin(), identifiers.end(), "Europe/Paris") - identifiers.begin()],
              "3600WEST 3600CET 7200CEST 3600CET ");
}

TEST(TimeZone, NamesAreTheSameAskedTogetherOneByOneOrAfterLoadingAll) {
    using Style = TimeZone::NameStyle;
    // Names are asked for in this order both singly and together, which lets the parts compared
    // below line up.
    const std::vector<Style> styles = {Style::generic, Style::standard, Style::daylight};
    const Date winter = Date::fromUnixSeconds(1'704'067'200), summer = Date::fromUnixSeconds(1'719'792'000);
    std::vector<TimeZone> zones;
    for (const auto& identifier : systemZones()) zones.push_back(*TimeZone::named(identifier));
    for (const char* id : {"en_US", "pt_BR"}) {
        const Locale locale(id);
        // Every name of every zone, asked for one at a time, before anything is loaded in bulk.
        const auto namesOf = [&](const TimeZone& zone) {
            // The list has seven places: 0 is the generic name, 1 to 3 are the winter names in the
            // order of styles, and 4 to 6 the summer names.
            std::vector<std::optional<std::string>> names{zone.genericName(locale)};
            for (const Date at : {winter, summer}) {
                for (const Style style : styles) names.push_back(zone.localizedName(style, locale, at));
            }
            return names;
        };
        std::vector<std::vector<std::optional<std::string>>> oneByOne;
        // Must finish for all zones before loadAllNames, or the names asked for singly could
        // already come from the bulk load.
        for (const auto& zone : zones) oneByOne.push_back(namesOf(zone));
        TimeZone::loadAllNames(locale);
        size_t named = 0;
        for (size_t i = 0; i < zones.size(); ++i) {
            // Asks again after the bulk load and expects the same names, including the same gaps.
            EXPECT_EQ(namesOf(zones[i]), oneByOne[i]) << id << " " << zones[i].identifier();
            for (const Date at : {winter, summer}) {
                auto together = zones[i].localizedNames(styles, locale, at);
                together.insert(together.begin(), oneByOne[i].front());
                // Where this season's three names start in the list: 1 for winter, 4 for summer.
                const size_t first = at == winter ? 1 : 4;
                EXPECT_EQ(std::vector(together.begin() + 1, together.end()),
                          std::vector(oneByOne[i].begin() + first, oneByOne[i].begin() + first + 3))
                    << id << " " << zones[i].identifier();
            }
            // Adds 1 for a zone that has a generic name.
            named += oneByOne[i].front().has_value();
        }
        // Two empty answers also compare equal, so more than nine tenths of the zones must really
        // have a name.
        EXPECT_GT(named, zones.size() * 9 / 10) << id;
    }
}

TEST(TimeZone, NamesComeFromICUAndNoneAreMadeUp) {
    const Locale english("en_US");
    EXPECT_EQ(TimeZone::named("America/New_York")->genericName(english), "Eastern Time");
    // Detroit and New York are different zones that share one name.
    EXPECT_EQ(TimeZone::named("America/Detroit")->genericName(english), "Eastern Time");
    EXPECT_EQ(TimeZone::named("Europe/Lisbon")->genericName(Locale("es_ES")), "hora de Europa occidental");
    // No daylight time any more, so ICU names the standard time.
    EXPECT_EQ(TimeZone::named("America/Mexico_City")->genericName(english), "Central Standard Time");
    // Where ICU has no name the result is empty, not a text made from the offset or the
    // identifier.
    EXPECT_EQ(TimeZone::named("America/Ciudad_Juarez")->genericName(english), std::nullopt);
    // The generic style names the zone as such, daylight time or not, all year or not.
    const Date winter = Date::fromUnixSeconds(1'704'067'200), summer = Date::fromUnixSeconds(1'719'792'000);
    for (const Date at : {winter, summer}) {
        // Differs from genericName above: for Mexico City that gives "Central Standard Time",
        // while the generic style gives "Central Time" in winter and summer alike.
        const auto generic = [&](const char* zone) {
            return TimeZone::named(zone)->localizedName(TimeZone::NameStyle::generic, english, at);
        };
        EXPECT_EQ(generic("Asia/Tokyo"), "Japan Time");
        EXPECT_EQ(generic("America/Los_Angeles"), "Pacific Time");
        EXPECT_EQ(generic("America/Mexico_City"), "Central Time");
    }
}

TEST(TimeZone, CurrentZoneFollowsTZ) {
    const char* saved = std::getenv("TZ");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv.
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    // A leading colon and the path of the zone directory are both taken off, so ":Asia/Almaty"
    // gives "Asia/Almaty".
    const struct {
        const char* tz;
        const char* identifier;
    } cases[] = {
        {"America/Ciudad_Juarez", "America/Ciudad_Juarez"},
        {":Asia/Almaty", "Asia/Almaty"},
        {"/usr/share/zoneinfo/Pacific/Chatham", "Pacific/Chatham"},
    };
    for (const auto& c : cases) {
        ::setenv("TZ", c.tz, 1);
        // TZ changes on each pass, so current has to read it anew each time. A failed EXPECT lets
        // the test go on to the lines that restore TZ.
        EXPECT_EQ(TimeZone::current().identifier(), c.identifier) << c.tz;
    }
    ::setenv("TZ", "../../etc/passwd", 1);
    // Fixes only that this text is not taken as an identifier; which zone is used in its place is
    // left open.
    EXPECT_NE(TimeZone::current().identifier(), "../../etc/passwd");
    // Tells a TZ that was unset from one that was set to an empty text, and restores either.
    if (previous) ::setenv("TZ", previous->c_str(), 1);
    else ::unsetenv("TZ");
}

}  // namespace
}  // namespace quirewell
