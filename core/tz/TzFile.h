#pragma once
// A compiled zone of the tz database (TZif, versions 1 to 4): its local time
// types, its transitions and the footer rule for instants after the last one.
//
// The bytes come from a file on disk and are treated as hostile: sizes and
// counts are bounded, every index is checked, and anything malformed throws
// TzFile::Failure. Files with leap-second records (the "right/" zones) are
// refused; we never read them.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace quirewell {

struct TzFile {
    static constexpr size_t maxBytes = 256 * 1024;
    static constexpr size_t maxTransitions = 2000;

    struct Type {
        int32_t utcOffset = 0;  // seconds east of UTC
        bool daylight = false;
        std::string abbreviation;
        bool operator==(const Type&) const = default;
    };
    struct Transition {
        int64_t at = 0;     // seconds since 1970 UTC
        uint8_t type = 0;   // index into types
    };

    std::vector<Type> types;              // never empty; types[0] holds before the first transition
    std::vector<Transition> transitions;  // strictly ascending
    std::string footer;                   // a POSIX TZ string; empty when the file has none

    struct Failure : std::exception {
        explicit Failure(std::string d) : detail(std::move(d)) {}
        std::string detail;
        const char* what() const noexcept override { return detail.c_str(); }
    };

    static TzFile parse(std::string_view bytes);
};

}  // namespace quirewell
