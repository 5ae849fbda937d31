#pragma once
// Display texts for attachment facts: byte counts, playing times and digests
// in groups.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/ExportText.h"

namespace quirewell::Formats {

// A file size in the words' language and locale ("12 KB", "1.2 MB").
std::string bytes(int64_t byteCount, const ExportText& words);

// Whole seconds (halves away from zero) as "m:ss" below an hour, "h:mm:ss" from
// an hour on. Takes finite values from 0 within the 64-bit integer range.
std::string duration(double seconds);

// A space before every character whose position from 0 is a positive multiple
// of `every` (which must be positive): a SHA-256 with 4 gives 16 groups.
std::string grouped(std::string_view text, int every);

}  // namespace quirewell::Formats
