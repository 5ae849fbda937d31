/*
 * Builds an export's date texts from one locale and one time zone: the formatters are set up at
 * construction, and the methods combine them with what the zone reports. zoneLine puts its two
 * dates in order, has offsets walk the zone's changes between them, and words the result through
 * heading and gmt. The one thing kept between calls is a cached heading per thread.
 */
#include "core/export/Dates.h"

#include <cstdio>

#include "core/export/ExportOptions.h"
#include "core/text/ExportText.h"

namespace quirewell {

Dates::Dates(const ExportOptions& options) : Dates(options.locale(), options.timeZone()) {}

Dates::Dates(const Locale& locale, const TimeZone& zone)
    : time(locale, zone, "jmmss"),
      shortTime(locale, zone, "jmm"),
      day(locale, zone, "EEEEMMMMdy"),
      dayShort(locale, zone, "EEEMMMd"),
      month(locale, zone, "MMMMy"),
      full(locale, zone, "yMMMdjmmss"),
      date(locale, zone, "yMMMMd"),
      tz(zone),
      intervals_(locale, zone) {}

std::string Dates::heading(std::string_view text) const {
    // Capitalizing asks ICU for a break iterator, and layouts ask for the same
    // day's or month's heading message after message: each thread keeps the last.
    struct Last {
        std::string locale, text, heading;
    };
    // This entry is shared by every Dates on the thread, which is why the locale is compared as
    // well as the text.
    thread_local Last last;
    const std::string& locale = date.locale().identifier();
    if (last.text != text || last.locale != locale || last.text.empty()) {
        last.heading = date.locale().capitalizingFirstLowercase(text);
        last.text = text;
        last.locale = locale;
    }
    return last.heading;
}

std::string Dates::range(std::optional<Date> from, std::optional<Date> to) const {
    if (!from || !to) return {};
    return intervals_.string(*from, *to);
}

Dates::Offsets Dates::offsets(Date from, Date to) const {
    Offsets result;
    auto note = [&](Date at) {
        const auto offset = tz.offsetAt(at);
        (offset.daylight ? result.daylight : result.standard) = offset.milliseconds / 1000;
    };
    note(from);
    Date current = from;
    // For New York from January to December 2024, −18000 is noted at the start, −14400 at the
    // March change and −18000 again in November. A change exactly at `to` still counts. The cap
    // bounds the walk, and `to` is noted afterwards either way.
    for (int visited = 0; visited < 500; ++visited) {
        const auto transition = tz.nextTransition(current);
        if (!transition || *transition > to) break;
        note(*transition);
        current = *transition;
    }
    note(to);
    return result;
}

std::string Dates::zoneLine(Date from, Date to, const ExportText& words) const {
    std::string label = tz.identifier();
    if (auto name = tz.genericName(date.locale()); name && !name->empty() && *name != tz.identifier()) {
        label = heading(*name) + " (" + tz.identifier() + ")";
    }
    const Date a = std::min(from, to);
    const Date b = std::max(from, to);
    const Offsets found = offsets(a, b);
    if (found.standard && found.daylight && *found.standard != *found.daylight) {
        return words.fill(ExportText::Key::zoneTwoOffsets, {label, gmt(*found.standard), gmt(*found.daylight)});
    }
    // Both offsets can be set here only when they are equal, so the order of preference does not
    // matter then.
    const int64_t offset = found.daylight    ? *found.daylight
                           : found.standard ? *found.standard
                                            : tz.secondsFromGMT(to);
    return label + ", " + gmt(offset);
}

std::string Dates::gmt(int64_t secondsEast) {
    const bool negative = secondsEast < 0;
    // Negating in unsigned arithmetic keeps the smallest int64_t from overflowing. A value of
    // 19800 gives 5 hours and 330 − 300 = 30 minutes, hence GMT+5:30.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(secondsEast) : static_cast<uint64_t>(secondsEast);
    const uint64_t hours = magnitude / 3600;
    const uint64_t minutes = magnitude / 60 - 60 * hours;
    std::string out = negative ? "GMT\u2212" : "GMT+";
    out += std::to_string(hours);
    if (minutes != 0) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, ":%02u", static_cast<unsigned>(minutes));
        out += buffer;
    }
    return out;
}

}  // namespace quirewell
