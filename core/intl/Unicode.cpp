/*
 * Applies Unicode rules to text through ICU: folding for loose comparison, canonical
 * normalization, character boundaries, character classes, trimming and case. Conversions use the
 * root locale, so results do not depend on the user's language. Normalizers and the set of
 * foldable code points are shared by all threads, while the break iterator, which carries a text
 * and a position, is one per thread and must be given its text before each use. ASCII shortcuts
 * avoid ICU where the answer is already certain. Missing ICU data raises an exception when a
 * normalizer, the iterator or the set is first needed.
 */
#include "core/intl/Unicode.h"

#include <limits>
#include <memory>
#include <stdexcept>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/unorm2.h>
#include <unicode/utext.h>

#include "core/base/Ascii.h"
#include "core/base/Utf8.h"
#include "core/base/Whitespace.h"
#include "core/intl/IcuText.h"

namespace quirewell::Unicode {
namespace {

// Takes the ICU getter as a parameter so that each form shares one check. ICU owns the instance it
// returns, so it must not be deleted, and the reference stays usable.
const icu::Normalizer2& normalizer(const icu::Normalizer2* (*get)(UErrorCode&)) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance = get(status);
    if (U_FAILURE(status) || instance == nullptr) throw std::runtime_error("ICU normalization data is missing");
    return *instance;
}

const icu::Normalizer2& nfd() {
    static const icu::Normalizer2& instance = normalizer(&icu::Normalizer2::getNFDInstance);
    return instance;
}

const icu::Normalizer2& nfkd() {
    static const icu::Normalizer2& instance = normalizer(&icu::Normalizer2::getNFKDInstance);
    return instance;
}

bool isWidthVariant(UChar32 c) {
    const auto type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
    return type == U_DT_WIDE || type == U_DT_NARROW;
}

icu::UnicodeString normalized(const icu::Normalizer2& form, const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out = form.normalize(text, status);
    // If normalization fails the text goes on unchanged, so folding carries on with what it has.
    return U_SUCCESS(status) ? out : text;
}

// ICU's Fullwidth-Halfwidth transliterator would also turn full-width katakana
// into half-width; only the characters that are themselves width variants move.
icu::UnicodeString foldWidth(const icu::UnicodeString& text) {
    icu::UnicodeString out;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        // Steps by code point: one outside the basic plane takes two units, and stepping by one
        // would split its surrogate pair. Full-width U+FF21 becomes "A" and half-width U+FF76
        // becomes the ordinary katakana U+30AB.
        i += U16_LENGTH(c);
        if (isWidthVariant(c))
            out.append(normalized(nfkd(), icu::UnicodeString(c)));
        else
            out.append(c);
    }
    return out;
}

icu::UnicodeString withoutNonspacingMarks(const icu::UnicodeString& text) {
    icu::UnicodeString out;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        // Expects decomposed text: a composed é is one letter and would keep its accent. Spacing
        // and enclosing marks stay.
        if (u_charType(c) != U_NON_SPACING_MARK) out.append(c);
    }
    return out;
}

icu::BreakIterator& characterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !made) throw std::runtime_error("ICU break iterator data is missing");
        return made;
    }();
    return *iterator;
}

// The code points folding may change: nonspacing marks, width variants, and
// those that change when case-folded or lower-cased or that decompose. Asking
// ICU each code point's properties one by one costs several times more than
// building the set once and searching it.
struct FoldMayChange {
    icu::UnicodeSet set;

    FoldMayChange() {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeSet some;
        const auto add = [&](UProperty property, int32_t value) {
            // This call replaces what some held, so each result is added to set before the next
            // property is asked for.
            some.applyIntPropertyValue(property, value, status);
            set.addAll(some);
        };
        add(UCHAR_GENERAL_CATEGORY_MASK, U_GC_MN_MASK);
        add(UCHAR_DECOMPOSITION_TYPE, U_DT_WIDE);
        add(UCHAR_DECOMPOSITION_TYPE, U_DT_NARROW);
        add(UCHAR_CHANGES_WHEN_CASEFOLDED, 1);
        add(UCHAR_CHANGES_WHEN_LOWERCASED, 1);
        // A code point that fails the NFD quick check is one that decomposes, such as é.
        add(UCHAR_NFD_QUICK_CHECK, UNORM_NO);
        // One check covers all six calls, because ICU functions do nothing once the status is a
        // failure.
        if (U_FAILURE(status)) throw std::runtime_error("ICU character property data is missing");
        // Freezing makes the set immutable, which speeds up lookups and lets threads search it
        // together without a lock.
        set.freeze();
    }
};

const icu::UnicodeSet& foldMayChange() {
    static const FoldMayChange instance;
    return instance.set;
}

bool isAscii(std::u16string_view text) {
    for (const char16_t unit : text)
        if (unit >= 0x80) return false;
    return true;
}

bool isAscii(std::string_view text) {
    // Read as unsigned: where char is signed, bytes from 0x80 up would be negative and pass for
    // ASCII.
    for (const unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

std::u16string foldInsensitive(std::u16string_view text) {
    // Wraps the caller's units without copying them; false says that they need not end in a zero.
    icu::UnicodeString s(false, text.data(), static_cast<int32_t>(text.size()));
    // Width goes first so that its results are decomposed too. The half-width voiced mark U+FF9E
    // becomes the combining U+3099, which is stripped at the end, so half-width and full-width
    // "ga" both fold to "ka".
    s = normalized(nfd(), foldWidth(s));
    s.foldCase(U_FOLD_CASE_DEFAULT);
    // Not redundant after case folding: Cherokee letters fold to their capitals, and this step
    // lowers them.
    s.toLower(icu::Locale::getRoot());
    // Decomposes again because casing may have changed the text, then drops the marks. "É" has
    // gone through E + U+0301 and e + U+0301 by now and ends as "e".
    s = withoutNonspacingMarks(normalized(nfd(), s));
    return std::u16string(s.getBuffer(), static_cast<size_t>(s.length()));
}

// True promises that folding leaves the code point as it is; false says only that it may change.
// "a" and "5" give true, "A" and "é" give false.
bool foldKeeps(char32_t codePoint) { return !foldMayChange().contains(static_cast<UChar32>(codePoint)); }

bool isSeparator(char32_t codePoint) {
    // Goes by general category, so a no-break space is a separator, while tab and line feed, being
    // control characters, are not.
    const auto type = u_charType(static_cast<UChar32>(codePoint));
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

std::vector<size_t> graphemeBoundaries(std::u16string_view text) {
    std::vector<size_t> boundaries;
    boundaries.reserve(text.size() + 1);
    // The result starts at 0 and ends at the text's size, so neighbouring entries delimit one
    // character. Empty text gives the single entry 0.
    boundaries.push_back(0);
    if (text.empty()) return boundaries;
    // Between two ASCII characters there is always a boundary, except inside CR LF.
    if (isAscii(text) || text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        // "a", CR, LF, "b" gives 0, 1, 3, 4. Text too long for ICU's 32-bit positions comes here
        // as well, and is split by code point; the trail test keeps its surrogate pairs whole.
        for (size_t i = 1; i < text.size(); ++i)
            if (!(text[i - 1] == u'\r' && text[i] == u'\n') && !U16_IS_TRAIL(text[i])) boundaries.push_back(i);
        boundaries.push_back(text.size());
        return boundaries;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText ut = UTEXT_INITIALIZER;
    // Opens the caller's units in place, without a copy. Each return below must close ut first.
    utext_openUChars(&ut, text.data(), static_cast<int64_t>(text.size()), &status);
    icu::BreakIterator& iterator = characterIterator();
    iterator.setText(&ut, status);
    if (U_FAILURE(status)) {
        utext_close(&ut);
        // When the iterator cannot take the text, the whole text counts as one character.
        boundaries.push_back(text.size());
        return boundaries;
    }
    for (int32_t p = iterator.next(); p != icu::BreakIterator::DONE; p = iterator.next())
        boundaries.push_back(static_cast<size_t>(p));
    utext_close(&ut);
    if (boundaries.back() != text.size()) boundaries.push_back(text.size());
    return boundaries;
}

namespace {

// Steps over `count` boundaries with `step` (following or preceding) on the
// thread's character iterator, set on the UTF-8 text itself.
template <typename Step>
std::optional<size_t> stepGraphemes(std::string_view text, size_t from, size_t count, Step step) {
    // Offsets must fit ICU's 32-bit positions, hence the limit on the size.
    if (from > text.size() || text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    UText ut = UTEXT_INITIALIZER;
    utext_openUTF8(&ut, text.data(), static_cast<int64_t>(text.size()), &status);
    icu::BreakIterator& iterator = characterIterator();
    iterator.setText(&ut, status);
    std::optional<size_t> out;
    if (U_SUCCESS(status)) {
        int32_t at = static_cast<int32_t>(from);
        // Stops as soon as the text runs out, because DONE is not a position to step from. A count
        // of 0 returns from itself, even inside a character.
        for (size_t i = 0; i < count && at != icu::BreakIterator::DONE; ++i) at = step(iterator, at);
        if (at != icu::BreakIterator::DONE) out = static_cast<size_t>(at);
    }
    utext_close(&ut);
    return out;
}

}  // namespace

// In "héllo", where é takes two bytes, two steps from 0 go to 1 and then 3. Absent when fewer than
// count boundaries follow; from inside a character, the first step ends at that character's end.
std::optional<size_t> graphemesAfter(std::string_view text, size_t from, size_t count) {
    return stepGraphemes(text, from, count, [](icu::BreakIterator& it, int32_t at) { return it.following(at); });
}

// In "héllo" two steps back from the end, 6, go to 5 and then 4. Absent when the start is reached
// too early.
std::optional<size_t> graphemesBefore(std::string_view text, size_t from, size_t count) {
    return stepGraphemes(text, from, count, [](icu::BreakIterator& it, int32_t at) { return it.preceding(at); });
}

bool needsDirectionIsolation(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        // decodeOne moves i past the character it reads, so the loop has no step of its own. One
        // right-to-left letter or explicit direction control is enough; Arabic digits alone are
        // not.
        switch (u_charDirection(static_cast<UChar32>(Utf8::decodeOne(text, i)))) {
            case U_RIGHT_TO_LEFT:
            case U_RIGHT_TO_LEFT_ARABIC:
            case U_LEFT_TO_RIGHT_EMBEDDING:
            case U_LEFT_TO_RIGHT_OVERRIDE:
            case U_RIGHT_TO_LEFT_EMBEDDING:
            case U_RIGHT_TO_LEFT_OVERRIDE:
            case U_POP_DIRECTIONAL_FORMAT:
            case U_LEFT_TO_RIGHT_ISOLATE:
            case U_RIGHT_TO_LEFT_ISOLATE:
            case U_FIRST_STRONG_ISOLATE:
            case U_POP_DIRECTIONAL_ISOLATE: return true;
            default: break;
        }
    }
    return false;
}

std::string nfc(std::string_view text) {
    // ASCII text is always in NFC; most store text is, so skip ICU for it.
    if (isAscii(text)) return std::string(text);
    const icu::Normalizer2& form = normalizer(&icu::Normalizer2::getNFCInstance);
    const icu::UnicodeString source = IcuText::toIcu(text);
    UErrorCode status = U_ZERO_ERROR;
    // Returns the converted source and not the argument, so ill-formed bytes become U+FFFD here as
    // they do on the path below.
    if (form.isNormalized(source, status) && U_SUCCESS(status)) return IcuText::fromIcu(source);
    return IcuText::fromIcu(normalized(form, source));
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Both sides must be ASCII to settle it: the Kelvin sign U+212A normalizes to a plain "K".
    // Otherwise the NFC forms decide, so é equals e + U+0301.
    if (isAscii(a) && isAscii(b)) return false;
    return nfc(a) == nfc(b);
}

std::vector<std::string> graphemes(std::string_view text) {
    const std::u16string units = Utf8::toUtf16(text);
    const std::vector<size_t> boundaries = graphemeBoundaries(units);
    std::vector<std::string> out;
    // Starts at 1 to pair each boundary with the one before it; empty text has one boundary and
    // gives no characters.
    for (size_t i = 1; i < boundaries.size(); ++i)
        out.push_back(Utf8::fromUtf16(std::u16string_view(units).substr(boundaries[i - 1], boundaries[i] - boundaries[i - 1])));
    return out;
}

char32_t firstScalar(std::string_view text) {
    size_t start = 0;
    // Empty text gives 0, the same as text that starts with U+0000.
    return text.empty() ? 0 : Utf8::decodeOne(text, start);
}

bool isNumeric(char32_t codePoint) {
    // Accepts any numeric type, so "½" and Roman numeral characters count as well as digits.
    return u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isAlphabetic(char32_t codePoint) { return u_hasBinaryProperty(static_cast<UChar32>(codePoint), UCHAR_ALPHABETIC); }

bool isSpaceSeparator(char32_t codePoint) { return u_charType(static_cast<UChar32>(codePoint)) == U_SPACE_SEPARATOR; }

// Tab is a control character and not a space separator, so it is named separately.
bool isHorizontalSpace(char32_t codePoint) { return codePoint == U'\t' || isSpaceSeparator(codePoint); }

bool extendsPreviousCharacter(char32_t codePoint) {
    // No code point below U+0300 extends the one before it, which spares Latin text the property
    // lookup.
    if (codePoint < 0x300) return false;
    const int32_t gcb = u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return gcb == U_GCB_EXTEND || gcb == U_GCB_ZWJ || gcb == U_GCB_SPACING_MARK;
}

bool joinsNextCharacter(char32_t codePoint) {
    // The first code point of this kind is U+0600, so lower ones need no lookup.
    if (codePoint < 0x600) return false;
    return u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_PREPEND;
}

std::string trimmingWhiteSpaceAndNewlines(std::string_view text) { return Utf8::makeValid(trimmed(text)); }

std::string trimmingHorizontalSpace(std::string_view text) {
    // Line breaks are not horizontal space, so they stay at the ends of the text. Repair comes
    // after trimming and so works only on what is kept.
    return Utf8::makeValid(trimmed(text, isHorizontalSpace));
}

std::string uppercased(std::string_view text) {
    icu::UnicodeString s = IcuText::toIcu(text);
    // The result may be longer than the input: "ß" becomes "SS".
    s.toUpper(icu::Locale::getRoot());
    return IcuText::fromIcu(s);
}

std::string lowercased(std::string_view text) {
    if (isAscii(text)) return Ascii::lowercased(text);
    icu::UnicodeString s = IcuText::toIcu(text);
    s.toLower(icu::Locale::getRoot());
    return IcuText::fromIcu(s);
}

}  // namespace quirewell::Unicode
