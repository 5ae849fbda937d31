#pragma once
// The Unicode facts the search needs, over ICU: the case-, diacritic- and
// width-insensitive folding, character properties and grapheme clusters.
// Thread-safe: ICU's data is shared read-only and each thread keeps its own
// break iterator.

#include <cstddef>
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

// The White_Space property.
bool isWhiteSpace(char32_t codePoint);
// The separator categories (Zs, Zl, Zp).
bool isSeparator(char32_t codePoint);

// The UTF-16 offsets of every grapheme cluster boundary of the text, 0 and the
// text's length included; {0} for an empty text.
std::vector<size_t> graphemeBoundaries(std::u16string_view text);

}  // namespace quirewell::Unicode
