#pragma once
// ASCII-only lower-casing, for schemes, file extensions, identifiers and
// addresses compared without regard to case; no locale is involved, and bytes
// outside ASCII stay as they are.

#include <string>
#include <string_view>

namespace quirewell::Ascii {

constexpr char lowercased(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string lowercased(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowercased(c);
    return out;
}

}  // namespace quirewell::Ascii
