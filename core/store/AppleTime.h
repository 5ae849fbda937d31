#pragma once
// Store timestamps: 0 means none; a magnitude up to 100,000,000,000 is seconds
// since 2001-01-01 UTC, anything larger is nanoseconds. Written back as nanoseconds.

#include <cstdint>
#include <optional>

#include "core/base/Date.h"

namespace quirewell::AppleTime {

// Largest magnitude that still counts as seconds.
inline constexpr int64_t secondsLimit = 100'000'000'000;

// True when the raw value is counted in seconds (rather than nanoseconds).
constexpr bool isSeconds(int64_t raw) {
    // INT64_MIN has no positive counterpart; it counts as nanoseconds.
    return raw != INT64_MIN && (raw < 0 ? -raw : raw) <= secondsLimit;
}

std::optional<Date> date(int64_t raw);

// Nanoseconds since the reference instant, rounded half away from zero. A date
// outside the representable range (about 1708 to 2293) saturates to the nearest
// end; NaN gives 0.
int64_t raw(Date date);

}  // namespace quirewell::AppleTime
