#pragma once
// UTF-8 helpers. Text is std::string holding UTF-8 everywhere; store and file
// text is made valid once, where it is read.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quirewell::Utf8 {

// Replaces every ill-formed sequence (each maximal subpart) with U+FFFD.
std::string makeValid(std::string_view bytes);
bool isValid(std::string_view bytes);

// Decodes the code point at `index` and moves past it; an ill-formed sequence
// gives U+FFFD and is passed over by its maximal subpart (at least one byte).
char32_t decodeOne(std::string_view bytes, size_t& index);
// The code point that ends at `index` (above 0) as decodeOne reads it from its
// start, moving `index` back there; an ill-formed sequence that does not end
// at `index` leaves U+FFFD for the last byte alone.
char32_t decodeBefore(std::string_view bytes, size_t& index);

// Decodes valid UTF-8 into code points (ill-formed bytes become U+FFFD).
std::vector<char32_t> codePoints(std::string_view text);
void append(std::string& out, char32_t codePoint);

std::u16string toUtf16(std::string_view text);
std::string fromUtf16(std::u16string_view text);  // unpaired surrogates become U+FFFD

// Length in UTF-16 code units.
size_t utf16Length(std::string_view text);

}  // namespace quirewell::Utf8
