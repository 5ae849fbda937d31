/*
 * Answers questions about UTF-8 text with ICU: normal form, equality, user-perceived characters,
 * character classes and case. Strings are converted to ICU's UTF-16 and back, and ASCII takes a
 * shorter way where the answer is already known. Case mapping and splitting use the root locale,
 * so results do not change with the user's language. An ICU failure is not reported; normalisation
 * and splitting fall back to a simpler result.
 */
#include "core/platform/Unicode.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <memory>

#include "core/base/Utf8.h"
#include "core/platform/IcuText.h"

namespace quirewell::Unicode {
namespace {

using icutext::fromIcu;
using icutext::toIcu;

// ICU owns the instance, so it must not be deleted. It is fetched once, and a failure is
// remembered as null.
const icu::Normalizer2* nfcNormalizer() {
    static const icu::Normalizer2* normalizer = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
        return U_SUCCESS(status) ? n : nullptr;
    }();
    return normalizer;
}

// The loop variable is unsigned because plain char may be signed, and bytes from 80 up would then
// compare as negative.
bool isASCII(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

std::string nfc(std::string_view text) {
    // ASCII text is always in NFC; most store text is, so skip ICU for it.
    if (isASCII(text)) return std::string(text);
    const icu::Normalizer2* normalizer = nfcNormalizer();
    const icu::UnicodeString source = toIcu(text);
    if (!normalizer) return fromIcu(source);
    UErrorCode status = U_ZERO_ERROR;
    if (normalizer->isNormalized(source, status) && U_SUCCESS(status)) return fromIcu(source);
    // ICU functions do nothing when handed a status that already holds an error, so it is cleared
    // before the next call.
    status = U_ZERO_ERROR;
    const icu::UnicodeString normalized = normalizer->normalize(source, status);
    return U_SUCCESS(status) ? fromIcu(normalized) : fromIcu(source);
}

// Two different ASCII strings cannot be equivalent, but one ASCII side alone proves nothing: the
// Kelvin sign U+212A normalises to a plain K.
bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (isASCII(a) && isASCII(b)) return false;
    return nfc(a) == nfc(b);
}

// A letter followed by a combining accent comes out as one string. Without a break iterator the
// text is split by code point, which would separate the two.
std::vector<std::string> graphemes(std::string_view text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    const icu::UnicodeString source = toIcu(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        for (char32_t c : Utf8::codePoints(text)) {
            std::string one;
            Utf8::append(one, c);
            out.push_back(std::move(one));
        }
        return out;
    }
    it->setText(source);
    int32_t start = it->first();
    // Boundaries are UTF-16 positions in `source`. Both the iterator and the temporary substrings
    // refer to it, so it has to stay unchanged during the loop.
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next())
        out.push_back(fromIcu(source.tempSubStringBetween(start, end)));
    return out;
}

// Four bytes hold the longest UTF-8 sequence. The cut may split a later character, but only the
// first is used. Empty text gives 0, just as a leading NUL does.
char32_t firstScalar(std::string_view text) {
    if (text.empty()) return 0;
    // Decode at most one code point's worth of bytes.
    const auto points = Utf8::codePoints(text.substr(0, 4));
    return points.empty() ? 0 : points.front();
}

// Wider than the decimal digits: fractions such as ½ count too.
bool isNumeric(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isAlphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

// True for the no-break space, but not for tab or newline, which are control characters.
bool isSpaceSeparator(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }

// The result can be longer than the input, as ß becomes SS.
std::string uppercased(std::string_view text) {
    icu::UnicodeString source = toIcu(text);
    source.toUpper(icu::Locale::getRoot());
    return fromIcu(source);
}

std::string lowercased(std::string_view text) {
    if (isASCII(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    icu::UnicodeString source = toIcu(text);
    source.toLower(icu::Locale::getRoot());
    return fromIcu(source);
}

}  // namespace quirewell::Unicode
