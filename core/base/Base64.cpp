/*
 * Turns bytes into Base64 text and back. Both encoders run the same loop and differ only in
 * alphabet and padding. The decoder looks characters up in a table inverted from the standard
 * alphabet, so "-" and "_" are refused.
 */
#include "core/base/Base64.h"

#include <array>

namespace quirewell::Base64 {
namespace {

constexpr char standardAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string encodeWith(std::string_view bytes, const char* alphabet, bool pad) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Without the unsigned cast, bytes from 0x80 up could sign-extend and spill into the higher
    // bits of v.
    const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One leftover byte gives two digits and two give three, the missing low bits being zero:
        // "M" (0x4D) becomes "TQ", then "==" when padding is on.
        const unsigned v = (at(i) << 16) | (rest == 2 ? at(i + 1) << 8 : 0);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        if (rest == 2) out += alphabet[(v >> 6) & 63];
        if (pad) out.append(rest == 1 ? "==" : "=");
    }
    return out;
}

constexpr std::array<int, 256> decodingTable() {
    std::array<int, 256> table{};
    // -1 marks bytes outside the alphabet. "=" is one of them, so decodeStrict refuses it wherever
    // it is not counted as fill.
    for (int& v : table) v = -1;
    for (int k = 0; k < 64; ++k) table[static_cast<unsigned char>(standardAlphabet[k])] = k;
    return table;
}

}  // namespace

std::string encode(std::string_view bytes) { return encodeWith(bytes, standardAlphabet, true); }

std::string encodeUrlSafeUnpadded(std::string_view bytes) {
    static constexpr char urlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    return encodeWith(bytes, urlAlphabet, false);
}

std::optional<std::string> decodeStrict(std::string_view text) {
    static constexpr std::array<int, 256> table = decodingTable();
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int fill = 0;
        if (last && text[i + 3] == '=') fill = text[i + 2] == '=' ? 2 : 1;
        unsigned v = 0;
        for (int k = 0; k < 4 - fill; ++k) {
            const int d = table[static_cast<unsigned char>(text[i + k])];
            if (d < 0) return std::nullopt;
            v = (v << 6) | static_cast<unsigned>(d);
        }
        // Moves the digits to where a full group would hold them. For "TQ==", v is 19 * 64 + 16 =
        // 1232, and shifting by 12 gives 0x4D0000, whose top byte is "M".
        v <<= 6 * fill;
        out += static_cast<char>((v >> 16) & 0xFF);
        if (fill < 2) out += static_cast<char>((v >> 8) & 0xFF);
        if (fill < 1) out += static_cast<char>(v & 0xFF);
    }
    return out;
}

}  // namespace quirewell::Base64
