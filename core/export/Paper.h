#pragma once
// PDF paper sizes.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quirewell {

class Paper {
public:
    enum Value : uint8_t { letter, a4 };

    struct Size {
        double width;   // PDF points, portrait
        double height;
    };

    constexpr Paper(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static std::optional<Paper> fromRaw(std::string_view raw);
    std::string_view raw() const;

    Size size() const;
    // "A4" in every language; letter's name is the word for "US Letter" in the
    // localization ("en", "es" or "pt") the caller shows it in.
    std::string name(std::string_view localization) const;

    // Letter in the sixteen regions that use it, and when the current locale has
    // no region; A4 everywhere else. The current locale is read on every call.
    static Paper forCurrentRegion();
    static Paper forRegion(const std::optional<std::string>& regionCode);

private:
    Value value_;
};

}  // namespace quirewell

template <>
struct std::hash<quirewell::Paper> {
    size_t operator()(quirewell::Paper paper) const { return static_cast<size_t>(paper); }
};
