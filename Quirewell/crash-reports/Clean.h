#pragma once
// The rules that strip personal details and noise from the texts a crash report
// copies out of a crash log. Pure functions of their text; lengths count
// characters (extended grapheme clusters) and every cut keeps the first ones.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quirewell::Clean {

// Line feeds become spaces; the user's folder name after "/Users/" or "/home/"
// becomes "~"; e-mail addresses become "<e-mail>"; numbers of seven or more
// digits standing alone become "<n>"; then the cut.
std::string symbol(std::string_view text, size_t max);

// The last path component (slashes and backslashes), keeping only letters,
// numbers and ". _ + - " and a space, cut to `max`.
std::string base(std::string_view text, size_t max);

// The model class: the first comma-separated piece, letters and numbers only,
// at most 24 characters.
std::string modelClass(std::string_view text);

// "arm64" or "x86_64" for the spellings of those architectures, in any case.
std::optional<std::string> arch(std::string_view text);

// The first `max` characters of the text.
std::string prefix(std::string_view text, size_t max);

// Only the e-mail rule of `symbol`, exposed so tests can hold it against the
// regular expression it stands for.
std::string replaceAddresses(std::string_view text);

}  // namespace quirewell::Clean
