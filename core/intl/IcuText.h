#pragma once
// Private to the ICU wrappers (core/intl, core/tz): conversions between our
// UTF-8 strings and ICU's UTF-16 strings. Never included above them.

#include <string>
#include <string_view>

#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

namespace quirewell::IcuText {

inline icu::UnicodeString toIcu(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

inline std::string fromIcu(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace quirewell::IcuText
