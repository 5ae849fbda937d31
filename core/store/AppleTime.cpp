/*
 * Converts stored timestamps to dates, picking the unit by magnitude, and dates back to
 * nanoseconds.
 */
#include "core/store/AppleTime.h"

#include <cmath>
#include <limits>

#include "core/base/Numeric.h"

namespace quirewell::AppleTime {

std::optional<Date> date(int64_t raw) {
    if (raw == 0) return std::nullopt;
    // 100,000,000,000 is still taken as seconds; 100,000,000,001 is nanoseconds, a little over 100
    // seconds.
    if (isSeconds(raw)) return Date{static_cast<double>(raw)};
    return Date{static_cast<double>(raw) / 1'000'000'000.0};
}

int64_t raw(Date date) {
    const double nanoseconds = date.seconds * 1'000'000'000.0;
    // NaN compares false with 0, so the last line would turn it into the maximum.
    if (std::isnan(nanoseconds)) return 0;
    if (auto value = Numeric::roundToInt64(nanoseconds)) return *value;
    return nanoseconds < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

}  // namespace quirewell::AppleTime
