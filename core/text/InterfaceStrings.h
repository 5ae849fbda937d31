#pragma once
// The few words of the application's interface that the core prints itself,
// in the interface's three localizations, until the application brings its own
// translations.

#include <string>
#include <string_view>

namespace quirewell::InterfaceStrings {

// The localization the interface is shown in, from the environment's locale
// (LC_ALL, LC_MESSAGES, LANG): "es", "pt" or "en". Read on every call.
std::string preferredLocalization();

// The word in the interface's localization; an English text without a
// translation comes back unchanged.
std::string text(std::string_view english);
std::string text(std::string_view english, std::string_view localization);

}  // namespace quirewell::InterfaceStrings
