#pragma once
// The few words of the application's interface that the core prints itself,
// in the interface's three localizations, until the application brings its own
// translations.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quirewell::InterfaceStrings {

// The localization the interface is shown in, from the environment's locale
// (LC_ALL, LC_MESSAGES, LANG): "es", "pt" or "en". Read on every call.
std::string preferredLocalization();

// The word in a localization; an English text without a translation comes
// back unchanged.
std::string text(std::string_view english, std::string_view localization);

// The word with its placeholders ("%@" for a text, "%lld" for a number, both
// already written as text) filled by the values in order; a placeholder
// without a value stays as it is.
std::string format(std::string_view english, std::string_view localization, const std::vector<std::string>& values);

// Whether a count of n takes the singular in the localization (Plurals).
bool singular(int64_t n, std::string_view localization);

// Items joined as the localization writes a list ending in its "and".
std::string list(const std::vector<std::string>& items, std::string_view localization);

}  // namespace quirewell::InterfaceStrings
