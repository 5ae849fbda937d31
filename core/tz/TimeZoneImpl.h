#pragma once
// Private to core/tz: what a TimeZone holds.

#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <unicode/basictz.h>

#include "core/tz/TimeZone.h"

namespace quirewell {

// ICU's instants: milliseconds since 1970 as a double.
inline double icuMilliseconds(Date date) { return (date.seconds + Date::unixEpochOffset) * 1000.0; }

struct TimeZone::Impl {
    std::unique_ptr<icu::TimeZone> zone;
    const icu::BasicTimeZone* transitions = nullptr;  // null when the zone cannot list them
    std::string identifier;

    explicit Impl(std::unique_ptr<icu::TimeZone> z);

    // Offsets are looked up once per period between transitions: dates of one
    // export cluster, and formatting asks for the offset of every date.
    Offset offsetAt(double icuMs) const;

    // What ICU's data calls the zone, looked up once: every name asks for it.
    struct Canonical {
        std::optional<icu::UnicodeString> identifier;  // absent when ICU cannot canonicalize ours
        bool isIcuZone = false;                        // one of ICU's own zones, which it has names for
    };
    const Canonical& canonical() const;

private:
    mutable std::once_flag canonicalOnce_;
    mutable Canonical canonical_;

    mutable std::mutex mutex_;
    mutable double periodStart_ = std::numeric_limits<double>::infinity();
    mutable double periodEnd_ = -std::numeric_limits<double>::infinity();
    mutable Offset periodOffset_;
};

}  // namespace quirewell
