/*
 * Converts between a language value and its codes, and picks the language for a locale.
 */
#include "core/text/ExportLanguage.h"

namespace quirewell {
namespace {

// Indexed by Value, so the order must stay that of the enum: en, es, pt.
constexpr std::array<std::string_view, 3> languageRaws{"en", "es", "pt"};

}  // namespace

std::optional<ExportLanguage> ExportLanguage::fromRaw(std::string_view raw) {
    for (size_t i = 0; i < languageRaws.size(); ++i)
        if (languageRaws[i] == raw) return ExportLanguage(static_cast<Value>(i));
    return std::nullopt;
}
std::string_view ExportLanguage::raw() const { return languageRaws[value_]; }
std::string_view ExportLanguage::htmlCode() const { return value_ == pt ? "pt-BR" : raw(); }

ExportLanguage::ExportLanguage(const Locale& locale) : value_(en) {
    // A locale without a language code matches neither test, so English stays.
    const auto code = locale.languageCode();
    if (code == "es") value_ = es;
    if (code == "pt") value_ = pt;
}

}  // namespace quirewell
