#pragma once
// Dates: the date formatters of one export, in its locale and time zone, and
// the texts that describe the zone itself. The same options always give the
// same texts, which a verification relies on when it renders again.
//
// A Dates belongs to the export that made it; its formatters never change.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/Date.h"
#include "core/intl/Locale.h"
#include "core/tz/DateFormatter.h"
#include "core/tz/TimeZone.h"

namespace quirewell {

struct ExportOptions;
class ExportText;

class Dates {
public:
    explicit Dates(const ExportOptions& options);
    Dates(const Locale& locale, const TimeZone& zone);

    DateFormatter time;       // "jmmss"
    DateFormatter shortTime;  // "jmm"
    DateFormatter day;        // "EEEEMMMMdy"
    DateFormatter dayShort;   // "EEEMMMd"
    DateFormatter month;      // "MMMMy"
    DateFormatter full;       // "yMMMdjmmss"
    DateFormatter date;       // "yMMMMd"
    TimeZone tz;

    // A lower-case first character upper-cased in the date locale.
    std::string heading(std::string_view text) const;
    // The long-style date interval; empty when either date is absent.
    std::string range(std::optional<Date> from, std::optional<Date> to) const;

    struct Offsets {
        std::optional<int64_t> standard;  // seconds east of GMT
        std::optional<int64_t> daylight;
    };
    // The last standard and daylight offsets met between the two dates.
    Offsets offsets(Date from, Date to) const;
    // "Eastern Time (America/New_York), GMT−4", or the two-offset sentence.
    std::string zoneLine(Date from, Date to, const ExportText& words) const;

    // "GMT+5:30", "GMT−3" (U+2212), leftover seconds dropped.
    static std::string gmt(int64_t secondsEast);

private:
    DateIntervalFormatter intervals_;
};

}  // namespace quirewell
