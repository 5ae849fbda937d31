/*
 * Copies bytes to a string, writing each one that is neither an ASCII letter or digit nor in the
 * kept set as an escape; encoded is append on a fresh string.
 */
#include "core/base/PercentEncoding.h"

namespace quirewell::PercentEncoding {

void append(std::string& out, std::string_view bytes, std::string_view kept) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char ch : bytes) {
        // Unsigned, so the shift below stays within 0 to 15: 0xE9 gives 14 and 9, written %E9.
        const auto c = static_cast<unsigned char>(ch);
        const bool alphanumeric = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (alphanumeric || kept.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
}

std::string encoded(std::string_view bytes, std::string_view kept) {
    std::string out;
    append(out, bytes, kept);
    return out;
}

}  // namespace quirewell::PercentEncoding
