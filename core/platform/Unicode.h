#pragma once
// Unicode services the model needs: canonical equivalence (NFC), character
// properties and grapheme clusters. A thin layer over ICU so that the rest of
// the core never includes ICU headers.

#include <string>
#include <string_view>
#include <vector>

namespace quirewell::Unicode {

// The NFC form of UTF-8 text; ill-formed input is made valid first.
std::string nfc(std::string_view text);
// Canonical equivalence of two UTF-8 texts.
bool canonicallyEqual(std::string_view a, std::string_view b);

// The grapheme clusters (user-perceived characters) of the text, in order.
std::vector<std::string> graphemes(std::string_view text);

// The text's first code point, or 0 for the empty text.
char32_t firstScalar(std::string_view text);

bool isNumeric(char32_t c);         // has a numeric type (digits and other number characters)
bool isAlphabetic(char32_t c);      // the Alphabetic property
bool isSpaceSeparator(char32_t c);  // general category Zs

// Full case mappings, locale-independent.
std::string uppercased(std::string_view text);
std::string lowercased(std::string_view text);

}  // namespace quirewell::Unicode
