// quirewell-dev sample tour --out DIR --lang en|es|pt [--end ISO] [--tz ZONE]:
// writes the tour's sample library into DIR.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "fixtures/SampleCalendar.h"
#include "fixtures/SampleConversation.h"
#include "tools/DevCommand.h"

namespace quirewell::dev {
namespace {

// One string serves both the command list and the usage error, so the two cannot drift apart; the
// error adds its own "usage: " in front.
constexpr const char* usage =
    "sample tour --out DIR --lang en|es|pt [--end ISO] [--tz ZONE]   write the tour's sample library";

// "YYYY-MM-DDTHH:MM[:SS]" followed by "Z", "±HH:MM" or nothing (then a
// wall-clock time in `calendar`'s zone).
std::optional<Date> parseEnd(const std::string& text, const SampleCalendar& calendar) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
    // %n stores how many characters were read and is not counted in the result, hence 5 and not 6.
    // For "2026-10-30T21:00:00-07:00" it stores 16, which leaves ":00-07:00".
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%n", &year, &month, &day, &hour, &minute, &used) != 5)
        return std::nullopt;
    std::string rest = text.substr(static_cast<size_t>(used));
    if (rest.size() >= 3 && rest[0] == ':') {
        // `used` now counts from the start of `rest`: the seconds in ":00-07:00" take 3 characters
        // and leave "-07:00" for the zone.
        if (std::sscanf(rest.c_str(), ":%2d%n", &second, &used) != 1) return std::nullopt;
        rest = rest.substr(static_cast<size_t>(used));
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    if (rest.empty()) return calendar.date({year, month, day}, hour, minute, second);

    int offsetSeconds = 0;
    if (rest != "Z") {
        int offsetHours = 0, offsetMinutes = 0;
        if (rest.size() != 6 || (rest[0] != '+' && rest[0] != '-') ||
            std::sscanf(rest.c_str() + 1, "%2d:%2d", &offsetHours, &offsetMinutes) != 2)
            return std::nullopt;
        // The sign applies to hours and minutes together: "-03:30" gives -(10800 + 1800) = -12600.
        offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60) * (rest[0] == '-' ? -1 : 1);
    }
    const SampleCalendar utc("UTC");
    // The fields are first read as if they were UTC, then the offset is taken away. 21:00 at
    // -07:00 has an offset of -25200, so 25200 seconds are added and the result is 04:00 UTC on
    // the next day.
    return utc.date({year, month, day}, hour, minute, second).adding(-offsetSeconds);
}

// The language, the zone and the end are settled before SampleConversation::make is called, so an
// argument rejected here leaves DIR untouched.
int sampleTour(const std::vector<std::string>& raw) {
    Arguments args(raw);
    if (!args.errors().empty()) return usageError(args.errors().front());
    const auto out = args.option("--out");
    const auto lang = args.option("--lang");
    if (!out || !lang || !args.positional().empty()) return usageError(std::string("usage: ") + usage);
    const auto language = ExportLanguage::fromRaw(*lang);
    if (!language) return usageError("--lang takes en, es or pt, not " + *lang);

    const char* environmentZone = std::getenv("TZ");
    // --tz wins, then a TZ variable that is set and not empty, then UTC. The pointer is tested
    // first because getenv returns null for an unset variable.
    const std::string zone = args.option("--tz").value_or(environmentZone && *environmentZone ? environmentZone : "UTC");
    try {
        // Built before --end is parsed, because an end without a zone suffix is read in this
        // calendar's zone. It sits inside the try so that an exception from it becomes an error
        // line and status 1.
        const SampleCalendar calendar(zone);
        const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        // Without --end the library ends at the present moment, so two runs differ; pass --end and
        // --tz for repeatable input.
        Date end = Date::fromUnixSeconds(now);
        if (const auto text = args.option("--end")) {
            const auto parsed = parseEnd(*text, calendar);
            if (!parsed) return usageError("--end takes an ISO date and time such as 2026-10-30T21:00:00-07:00");
            end = *parsed;
        }
        const Fixture::Result result = SampleConversation::make(*out, *language, end, zone);
        std::cout << "{\"messages\":" << result.messageCount << ",\"attachments\":" << result.attachmentCount << "}\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "quirewell-dev: sample tour: " << error.what() << "\n";
        return 1;
    }
}

const DevCommandRegistration registration{{"sample tour", usage, sampleTour}};

}  // namespace
}  // namespace quirewell::dev
