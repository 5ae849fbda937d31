/*
 * Runs ICU regular expressions over UTF-8 text by converting to UTF-16 and back, with the ICU
 * types hidden in `Impl`. The compiled pattern is only read after construction and each
 * replacement makes its own matcher, which is what lets calls overlap.
 */
#include "Quirewell/crash-reports/TextPattern.h"

#include <stdexcept>

#include <unicode/regex.h>
#include <unicode/uchar.h>

#include "core/base/Utf8.h"

namespace quirewell {

struct TextPattern::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
    icu::UnicodeString replacement;
};

namespace {

icu::UnicodeString toIcu(std::string_view text) {
    const std::u16string units = Utf8::toUtf16(text);
    return icu::UnicodeString(units.data(), static_cast<int32_t>(units.size()));
}

}  // namespace

// Throws `std::logic_error` when ICU rejects the pattern, so an object that exists has a usable
// one.
TextPattern::TextPattern(std::string_view pattern, std::string_view replacement) : impl_(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where;
    impl_->pattern.reset(icu::RegexPattern::compile(toIcu(pattern), 0, where, status));
    if (U_FAILURE(status)) throw std::logic_error("bad pattern " + std::string(pattern));
    impl_->replacement = toIcu(replacement);
}

// Defined here because `unique_ptr` needs the complete `Impl` to delete it.
TextPattern::~TextPattern() = default;

std::string TextPattern::replaceAll(std::string_view text) const {
    // Must outlive the matcher, which refers to this string instead of copying it.
    const icu::UnicodeString source = toIcu(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(source, status));
    // A failed match gives nothing rather than text that may be unscrubbed.
    if (U_FAILURE(status)) return {};
    const icu::UnicodeString result = matcher->replaceAll(impl_->replacement, status);
    if (U_FAILURE(status)) return {};
    return Utf8::fromUtf16(std::u16string_view(result.getBuffer(), static_cast<size_t>(result.length())));
}

bool TextPattern::isSpace(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE); }

}  // namespace quirewell
