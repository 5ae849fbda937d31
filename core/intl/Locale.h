#pragma once
// The locale facilities the exports use, over ICU: locale identifiers and their
// codes, integer and decimal numbers, "and" lists, plural categories,
// locale-aware capitalisation,
// and the few Unicode character rules that text trimming and equality need.
//
// A Locale is a cheap value: its ICU objects live in a process-wide cache keyed
// by identifier and are made on first use. Every member is safe to call from any
// thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quirewell {

class Locale {
public:
    // Any identifier makes a locale ("en_US", "pt-BR", "", "xx"); there is no fallback.
    explicit Locale(std::string_view identifier);

    // The current locale of the environment (LC_ALL, then LC_MESSAGES, then LANG),
    // read on every call; the C and POSIX locales read as en_US_POSIX.
    static Locale current();

    const std::string& identifier() const;
    std::optional<std::string> languageCode() const;  // "es"; absent when the locale has none
    std::optional<std::string> regionCode() const;    // "BR"; absent when the locale has none

    // The name of a region ("FR", "419") in this locale; absent for a code ICU
    // does not know as it stands.
    std::optional<std::string> regionName(std::string_view regionCode) const;

    // A whole number in the locale's default integer format (grouping, no fraction).
    std::string integer(int64_t value) const;
    // An exact decimal ("-1234.5") in the locale's decimal format with at most
    // maxFractionDigits fraction digits, trailing zeros dropped, halves rounded up.
    std::string decimal(std::string_view exactDecimal, int maxFractionDigits) const;
    std::string decimalSeparator() const;

    // Items joined as the locale writes a list ending in its word for "and";
    // absent when ICU cannot format the list.
    std::optional<std::string> andList(const std::vector<std::string>& items) const;

    // The plural category of a whole number in the locale's language by its
    // CLDR rules: "one", "few", "many", "other", ...; "other" when ICU has none.
    std::string pluralCategory(int64_t n) const;

    // The text with its first character upper-cased in this locale when that
    // character is lower-case (it changes when upper-cased, not when lower-cased).
    std::string capitalizingFirstLowercase(std::string_view text) const;

    bool operator==(const Locale& other) const { return identifier() == other.identifier(); }

    struct Impl;
    const Impl& impl() const { return *impl_; }

private:
    std::shared_ptr<const Impl> impl_;
};

}  // namespace quirewell
