/*
 * Turns attachment facts into display text; each function depends only on its arguments, and byte
 * counts are left to the export's words.
 */
#include "core/export/Formats.h"

#include <cstdio>

#include "core/base/Numeric.h"
#include "core/base/Utf8.h"
#include "core/text/ExportText.h"

namespace quirewell::Formats {

std::string bytes(int64_t byteCount, const ExportText& words) { return words.bytes(byteCount); }

std::string duration(double seconds) {
    // Rounds before choosing the form, so 3599.5 becomes 3600 and prints as "1:00:00", not
    // "60:00". A value that cannot be rounded prints as "0:00".
    const int64_t total = Numeric::roundToInt64(seconds).value_or(0);
    char text[64];
    if (total < 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(total / 60),
                      static_cast<long long>(total % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                      static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
    }
    return text;
}

std::string grouped(std::string_view text, int every) {
    // Callers group hexadecimal digests, so code points are the characters.
    std::string out;
    out.reserve(text.size() + text.size() / static_cast<size_t>(every > 0 ? every : 1));
    size_t position = 0;
    for (char32_t c : Utf8::codePoints(text)) {
        // With 4, "abcdef" becomes "abcd ef", with no space at either end. A non-positive `every`
        // leaves the text ungrouped and never reaches the division.
        if (every > 0 && position > 0 && position % static_cast<size_t>(every) == 0) out.push_back(' ');
        Utf8::append(out, c);
        ++position;
    }
    return out;
}

}  // namespace quirewell::Formats
