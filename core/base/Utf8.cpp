/*
 * Converts between UTF-8, code points and UTF-16, putting U+FFFD where input is ill-formed.
 * Reading UTF-8 goes through decodeOne, which moves an index forward by at least one byte, so the
 * loops over it end. Writing UTF-8 goes through append, which turns surrogates and values above
 * 0x10FFFF into U+FFFD. No state is kept between calls.
 */
#include "core/base/Utf8.h"

#include <cstring>

namespace quirewell::Utf8 {
namespace {

constexpr char32_t replacement = 0xFFFD;

}  // namespace

// Needs i below s.size(), since the first byte is read unchecked. The lead byte sets the length
// and the first bits, and each continuation byte adds six more: E2 82 AC starts at 2, becomes
// 0x82, then 0x20AC.
char32_t decodeOne(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int length = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        // The narrowed second-byte ranges refuse what the length alone would let through: after
        // E0, values below 0x800 that fit two bytes; after ED, the surrogates D800 to DFFF; after
        // F0, values below 0x10000; after F4, values above 0x10FFFF.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        ++i;
        return replacement;
    }
    size_t k = i + 1;
    for (int n = 1; n < length; ++n, ++k) {
        if (k >= s.size()) {
            i = k;
            return replacement;
        }
        const unsigned char b = byte(k);
        const unsigned char min = n == 1 ? lo : 0x80;
        const unsigned char max = n == 1 ? hi : 0xBF;
        if (b < min || b > max) {
            // The byte that does not fit is left for the next call, as it may start a character:
            // E2 82 41 gives U+FFFD, then "A".
            i = k;
            return replacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i = k;
    return cp;
}

char32_t decodeBefore(std::string_view s, size_t& index) {
    // A sequence has at most three continuation bytes after its lead byte.
    size_t start = index - 1;
    while (start > 0 && index - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    // The forward decode must end exactly at index. For E2 82 AC 80 with index 4 the walk back
    // reaches 0, but decoding ends at 3, so the last byte alone becomes U+FFFD and index becomes
    // 3.
    size_t end = start;
    const char32_t cp = decodeOne(s, end);
    if (end == index) {
        index = start;
        return cp;
    }
    --index;
    return replacement;
}

void append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = replacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool isValid(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        // Runs of ASCII, the common case, are passed over eight bytes at a time.
        for (uint64_t word; s.size() - i >= sizeof word; i += sizeof word) {
            std::memcpy(&word, s.data() + i, sizeof word);
            if (word & 0x8080808080808080u) break;
        }
        while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
        if (i == s.size()) break;
        const size_t start = i;
        const char32_t cp = decodeOne(s, i);
        if (cp == replacement) {
            // A real U+FFFD is three bytes EF BF BD.
            if (!(i - start == 3 && s.substr(start, 3) == "\xEF\xBF\xBD")) return false;
        }
    }
    return true;
}

std::string makeValid(std::string_view s) {
    // Fast path: most text is ASCII or already valid.
    if (isValid(s)) return std::string(s);
    std::string out;
    // The result can outgrow the input, because one bad byte becomes the three bytes of U+FFFD.
    out.reserve(s.size() + 8);
    size_t i = 0;
    while (i < s.size()) append(out, decodeOne(s, i));
    return out;
}

std::vector<char32_t> codePoints(std::string_view s) {
    std::vector<char32_t> out;
    // The byte count is an upper bound, as each code point uses up at least one byte.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) out.push_back(decodeOne(s, i));
    return out;
}

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const char32_t cp = decodeOne(s, i);
        if (cp >= 0x10000) {
            // Splits the 20 bits above 0x10000 into two halves: U+1F600 leaves 0xF600, which gives
            // D83D and DE00.
            const char32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string fromUtf16(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t u = s[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            append(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else {
            append(out, u);  // a lone surrogate becomes U+FFFD in append
        }
    }
    return out;
}

// Equals toUtf16(s).size() without building the string, as both decode alike.
size_t utf16Length(std::string_view s) {
    size_t n = 0;
    size_t i = 0;
    while (i < s.size()) n += decodeOne(s, i) >= 0x10000 ? 2 : 1;
    return n;
}

}  // namespace quirewell::Utf8
