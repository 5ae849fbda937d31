#pragma once
// The Unicode White_Space set (spaces, tabs, line and paragraph breaks), which
// is also the platform's "whitespace and newlines" set, and trimming by it or
// by another set of code points.

#include <string_view>

#include "core/base/Utf8.h"

namespace quirewell {

constexpr bool isUnicodeWhitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The text without the code points at either end for which `isTrimmed` holds;
// what lies between is kept byte for byte.
template <typename Predicate>
std::string_view trimmed(std::string_view text, Predicate isTrimmed) {
    size_t first = 0;
    while (first < text.size()) {
        size_t next = first;
        if (!isTrimmed(Utf8::decodeOne(text, next))) break;
        first = next;
    }
    size_t last = text.size();
    while (last > first) {
        size_t start = last;
        if (!isTrimmed(Utf8::decodeBefore(text, start)) || start < first) break;
        last = start;
    }
    return text.substr(first, last - first);
}

inline std::string_view trimmed(std::string_view text) { return trimmed(text, isUnicodeWhitespace); }

}  // namespace quirewell
