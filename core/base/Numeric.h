#pragma once
// Checked numeric conversions. Values read from files are hostile: a double is
// converted to an integer only after it is known to be in range.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace quirewell::Numeric {

// Rounds to nearest, halves away from zero; absent for NaN, infinities and
// results outside the signed 64-bit range.
inline std::optional<int64_t> roundToInt64(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double rounded = std::round(value);
    // 2^63 is exactly representable; every double below it converts safely.
    constexpr double limit = 9223372036854775808.0;
    if (rounded >= limit || rounded < -limit) return std::nullopt;
    return static_cast<int64_t>(rounded);
}

// Truncates toward zero into [lo, hi]; absent when out of range or not finite.
template <typename Int>
std::optional<Int> truncateTo(double value,
                              Int lo = std::numeric_limits<Int>::min(),
                              Int hi = std::numeric_limits<Int>::max()) {
    if (!std::isfinite(value)) return std::nullopt;
    const double t = std::trunc(value);
    if (t < static_cast<double>(lo) || t > static_cast<double>(hi)) return std::nullopt;
    // static_cast<double>(hi) may round up past hi for 64-bit types.
    if constexpr (sizeof(Int) >= 8) {
        if (t >= 9223372036854775808.0) return std::nullopt;
    }
    return static_cast<Int>(t);
}

// Overflow-checked arithmetic on signed integers.
template <typename Int>
std::optional<Int> add(Int a, Int b) {
    Int out;
    if (__builtin_add_overflow(a, b, &out)) return std::nullopt;
    return out;
}

template <typename Int>
std::optional<Int> multiply(Int a, Int b) {
    Int out;
    if (__builtin_mul_overflow(a, b, &out)) return std::nullopt;
    return out;
}

}  // namespace quirewell::Numeric
