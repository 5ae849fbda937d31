/*
 * Turns a date into whole Unix milliseconds, with Numeric checking the range.
 */
#include "core/base/Date.h"

#include "core/base/Numeric.h"

namespace quirewell {

std::optional<int64_t> Date::unixMilliseconds() const {
    return Numeric::roundToInt64(unixSeconds() * 1000.0);
}

}  // namespace quirewell
