#pragma once
// The Unicode facts the model and the search need, over ICU: canonical
// equivalence, the case-, diacritic- and width-insensitive folding, case
// mappings, character properties and grapheme clusters.
// Thread-safe: ICU's data is shared read-only and each thread keeps its own
// break iterator.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quirewell::Unicode {

// Folds a text for insensitive comparison, string by string: characters whose
// decomposition is wide or narrow take their compatibility form, then
// canonical decomposition, full case folding and lower-casing, and finally
// every nonspacing mark is removed. Slow; it defines what the fast folding of
// the search must give.
std::u16string foldInsensitive(std::u16string_view text);

// True when folding leaves the code point exactly as it is (a cheap test on
// character properties, used to skip the full folding).
bool foldKeeps(char32_t codePoint);

// The separator categories (Zs, Zl, Zp).
bool isSeparator(char32_t codePoint);

// The UTF-16 offsets of every grapheme cluster boundary of the text, 0 and the
// text's length included; {0} for an empty text.
std::vector<size_t> graphemeBoundaries(std::u16string_view text);

// Byte offsets in UTF-8 text `count` grapheme clusters after, or before, the
// boundary at `from`; none when fewer clusters follow (precede) it. Only the
// clusters walked over are read, so a long text costs no more than its start.
std::optional<size_t> graphemesAfter(std::string_view text, size_t from, size_t count);
std::optional<size_t> graphemesBefore(std::string_view text, size_t from, size_t count);

// The NFC form of UTF-8 text (ill-formed input is made valid).
std::string nfc(std::string_view text);
// Canonical equivalence of two UTF-8 texts.
bool canonicallyEqual(std::string_view a, std::string_view b);

// The grapheme clusters (user-perceived characters) of UTF-8 text, in order.
std::vector<std::string> graphemes(std::string_view text);

// The text's first code point, or 0 for the empty text.
char32_t firstScalar(std::string_view text);

// Whether the text holds right-to-left characters or directional formatting
// characters (embeddings, overrides, isolates): such a text shown among other
// text must be isolated in its own direction.
bool needsDirectionIsolation(std::string_view text);

bool isNumeric(char32_t codePoint);         // has a numeric type (digits and other number characters)
bool isAlphabetic(char32_t codePoint);      // the Alphabetic property
bool isSpaceSeparator(char32_t codePoint);  // general category Zs
bool isHorizontalSpace(char32_t codePoint);  // the tab and the space separators (Zs), without line breaks
// Whether the code point extends the grapheme cluster before it (combining
// marks, joiners, spacing marks), or joins the one after it (prepended
// concatenation marks).
bool extendsPreviousCharacter(char32_t codePoint);
bool joinsNextCharacter(char32_t codePoint);

// The text trimmed of white space and line breaks, or of horizontal space
// alone; ill-formed bytes become U+FFFD.
std::string trimmingWhiteSpaceAndNewlines(std::string_view text);
std::string trimmingHorizontalSpace(std::string_view text);

// Full case mappings of UTF-8 text, locale-independent.
std::string uppercased(std::string_view text);
std::string lowercased(std::string_view text);

}  // namespace quirewell::Unicode
