#pragma once
// One point in time: seconds since 2001-01-01 00:00:00 UTC, as a double.
// Every date in the model, the exports and the store conversions uses it.

#include <cmath>
#include <compare>
#include <cstdint>
#include <optional>

namespace quirewell {

struct Date {
    double seconds = 0;  // since the reference instant 2001-01-01 00:00:00 UTC

    // Seconds between 1970-01-01 and 2001-01-01.
    static constexpr double unixEpochOffset = 978307200.0;
    // The platform's distant past, used for messages whose store date is 0.
    static constexpr double distantPastSeconds = -63114076800.0;

    static constexpr Date distantPast() { return Date{distantPastSeconds}; }
    static constexpr Date fromUnixSeconds(double unixSeconds) { return Date{unixSeconds - unixEpochOffset}; }
    static Date fromUnixMilliseconds(int64_t ms) { return Date{static_cast<double>(ms) / 1000.0 - unixEpochOffset}; }

    constexpr double unixSeconds() const { return seconds + unixEpochOffset; }

    // Whole milliseconds since 1970, rounded to nearest with halves away from zero;
    // absent when the value does not fit a signed 64-bit integer (or is not finite).
    std::optional<int64_t> unixMilliseconds() const;

    Date adding(double s) const { return Date{seconds + s}; }

    friend constexpr auto operator<=>(const Date&, const Date&) = default;
};

}  // namespace quirewell
