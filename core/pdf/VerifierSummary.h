#pragma once
// What the verify sheet shows for an outcome: a title, an explanation and
// whether all is well, in one of the interface's localizations.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/intl/Locale.h"
#include "core/pdf/Verifier.h"

namespace quirewell::Verifier {

struct Summary {
    std::string title;
    std::string detail;
    bool ok = false;
    friend bool operator==(const Summary&, const Summary&) = default;
};

// Message counts in the locale's number format; page numbers in plain digits.
Summary summary(const Outcome& outcome, std::string_view localization, const Locale& locale);

// Up to eight page numbers as the language lists them ("3 and 4"); more are
// the first eight joined with ", ", then "and N more".
std::string pageList(const std::vector<int64_t>& pages, std::string_view localization);
// The first 16 characters in groups of four.
std::string shortFingerprint(std::string_view fingerprint);

}  // namespace quirewell::Verifier
