#pragma once
// ExportLanguage: the language of an export's words, "en", "es" or "pt".

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "core/intl/Locale.h"

namespace quirewell {

class ExportLanguage {
public:
    enum Value : uint8_t { en, es, pt };
    static constexpr std::array<Value, 3> allCases{en, es, pt};

    constexpr ExportLanguage(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }
    // The language for a locale: its language code "es" or "pt", else English.
    explicit ExportLanguage(const Locale& locale);
    static std::optional<ExportLanguage> fromRaw(std::string_view raw);
    std::string_view raw() const;
    std::string_view htmlCode() const;  // the HTML page's lang attribute

private:
    Value value_;
};

}  // namespace quirewell

template <>
struct std::hash<quirewell::ExportLanguage> {
    size_t operator()(quirewell::ExportLanguage language) const { return static_cast<size_t>(language); }
};
