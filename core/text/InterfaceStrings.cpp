#include "core/text/InterfaceStrings.h"

#include <array>

#include "core/platform/Locale.h"

namespace quirewell::InterfaceStrings {

namespace {

struct Entry {
    std::string_view english;
    std::string_view spanish;
    std::string_view portuguese;
};

constexpr std::array<Entry, 2> entries{{
    {"Attachment", "Archivo adjunto", "Anexo"},
    {"US Letter", "Carta EE. UU.", "Carta EUA"},
}};

}  // namespace

std::string preferredLocalization() {
    const auto code = Locale::current().languageCode();
    if (code == "es" || code == "pt") return *code;
    return "en";
}

std::string text(std::string_view english) { return text(english, preferredLocalization()); }

std::string text(std::string_view english, std::string_view localization) {
    for (const Entry& entry : entries) {
        if (entry.english != english) continue;
        if (localization == "es") return std::string(entry.spanish);
        if (localization == "pt") return std::string(entry.portuguese);
        break;
    }
    return std::string(english);
}

}  // namespace quirewell::InterfaceStrings
