/*
 * Looks up an export's words by key, language and edition, fills in their placeholders, and
 * formats the numbers, sizes and lists that go into them. One key list macro makes both the enum
 * and keyNames, so a key's number indexes the names and the tables alike. text reads the table
 * that tableFor picks, fill passes that text to fillText, and count chooses its key through
 * singular before filling it. The tables are built and checked on first use and stay constant
 * after that.
 */
#include "core/text/ExportText.h"
#include "core/intl/Unicode.h"

#include <array>
#include <map>
#include <stdexcept>

#include "core/base/Utf8.h"
#include "core/text/ExportTextTables.h"
#include "core/text/Plurals.h"

namespace quirewell {

namespace {

// Made from the same macro list as ExportText::Key, so entry i names key i however the list is
// ordered.
constexpr std::string_view keyNames[] = {
#define QUIREWELL_KEY_NAME(name) #name,
    QUIREWELL_EXPORT_TEXT_KEYS(QUIREWELL_KEY_NAME)
#undef QUIREWELL_KEY_NAME
};
constexpr size_t keyCount = std::size(keyNames);

using Table = std::array<std::string_view, keyCount>;

// Puts each entry's text in its key's place; a key listed twice is a programming error.
std::array<bool, keyCount> place(Table& table, const std::vector<ExportTextTables::Entry>& entries) {
    // Placement is recorded apart from the text, so an entry with an empty text still counts as
    // given.
    std::array<bool, keyCount> seen{};
    for (const auto& entry : entries) {
        const auto index = static_cast<size_t>(entry.key);
        if (seen[index]) throw std::logic_error("export text key listed twice: " + std::string(keyNames[index]));
        seen[index] = true;
        table[index] = entry.text;
    }
    return seen;
}

Table tableFrom(const std::vector<ExportTextTables::Entry>& entries) {
    Table table{};
    const auto seen = place(table, entries);
    for (size_t i = 0; i < keyCount; ++i) {
        // A first table must cover every key, so a key added to the list without a text in each
        // language fails here on first use.
        if (!seen[i]) throw std::logic_error("export text key without a text: " + std::string(keyNames[i]));
    }
    return table;
}

// The first table with the revised texts in place of the ones they reword.
Table revisedFrom(Table table, const std::vector<ExportTextTables::Entry>& revised) {
    // The returned flags are ignored, since a revised list may name just some of the keys; a key
    // listed twice still throws.
    place(table, revised);
    return table;
}

const Table& tableFor(ExportLanguage language, int64_t edition) {
    // Built on the first call for any language, so a faulty list throws even when its language was
    // not the one asked for. The order must match ExportLanguage::Value, which indexes it.
    static const std::array<Table, 3> first{tableFrom(ExportTextTables::english()),
                                            tableFrom(ExportTextTables::spanish()),
                                            tableFrom(ExportTextTables::portuguese())};
    static const std::array<Table, 3> revised{revisedFrom(first[0], ExportTextTables::revisedEnglish()),
                                              revisedFrom(first[1], ExportTextTables::revisedSpanish()),
                                              revisedFrom(first[2], ExportTextTables::revisedPortuguese())};
    const auto index = static_cast<size_t>(static_cast<ExportLanguage::Value>(language));
    return edition >= ExportText::revisedEdition ? revised[index] : first[index];
}

// The code point that starts at byte `at`, or 0 at the end of the text.
char32_t codePointAt(std::string_view text, size_t at) {
    return at < text.size() ? Utf8::decodeOne(text, at) : 0;
}

// A brace is a character of its own only when no combining mark follows it.
bool isBraceAt(std::string_view text, size_t at, char brace) {
    // Needs at < text.size(); the loops in fillText test that before they call.
    return text[at] == brace && !Unicode::extendsPreviousCharacter(codePointAt(text, at + 1));
}

// "+1", "01", "-3": an optionally signed run of ASCII digits within 64 bits.
std::optional<int64_t> placeholderNumber(std::string_view digits) {
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    uint64_t magnitude = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        // Tested before multiplying, so the product cannot wrap: 2^63 / 10 is 922337203685477580,
        // and ten times that plus a digit still fits in 64 unsigned bits. The test after the step
        // then refuses what is above 2^63.
        if (magnitude > (uint64_t{1} << 63) / 10) return std::nullopt;
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
        if (magnitude > (uint64_t{1} << 63)) return std::nullopt;
    }
    // 2^63 itself is accepted just with a minus sign, as INT64_MIN has no positive counterpart.
    if (!negative && magnitude > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    // Negated as unsigned, where 2^63 does not overflow.
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

struct SizeWords {
    std::string_view zero;
    std::string_view byte;
    std::string_view bytes;
};

constexpr SizeWords englishSizeWords{"Zero KB", " byte", " bytes"};

SizeWords sizeWordsFor(ExportLanguage language) {
    switch (language) {
        case ExportLanguage::es: return {"Cero KB", " byte", " bytes"};
        case ExportLanguage::pt: return {"Zero KB", " byte", " bytes"};
        default: return englishSizeWords;
    }
}

// Byte counts in decimal units, rounded exactly in integers: the quotient is
// scaled by the unit's fraction digits, then rounded half away from zero.
std::string fileSizeText(int64_t n, const Locale& locale, const SizeWords& words) {
    if (n == 0) return std::string(words.zero);
    if (n > -1000 && n < 1000) return locale.integer(n) + std::string(n == 1 ? words.byte : words.bytes);

    static constexpr std::array<std::string_view, 6> units{"KB", "MB", "GB", "TB", "PB", "EB"};
    static constexpr std::array<int, 6> fractionDigits{0, 1, 2, 2, 2, 2};
    int64_t scaled = 0;  // the rounded value times 10^digits
    size_t unit = 0;
    for (; unit < units.size(); ++unit) {
        int64_t divisor = 1;
        // Leaves the fraction digits in the quotient: KB divides by 10^3, MB by 10^5 for its one
        // digit, GB by 10^7 for its two.
        for (size_t i = 0; i < 3 * (unit + 1) - static_cast<size_t>(fractionDigits[unit]); ++i) divisor *= 10;
        scaled = n / divisor;
        const int64_t remainder = n % divisor;
        const int64_t magnitude = remainder < 0 ? -remainder : remainder;
        // For 1250000 bytes in MB the quotient by 100000 is 12 and the remainder 50000 is exactly
        // half, so it becomes 13, which is printed as 1.3 MB.
        if (magnitude * 2 >= divisor) scaled += n < 0 ? -1 : 1;
        int64_t limit = 1000;
        for (int i = 0; i < fractionDigits[unit]; ++i) limit *= 10;
        // Compared after rounding, so 999500 bytes, which round to 1000 KB, move on to MB and
        // become 10 tenths. Stopping at the last unit keeps unit a valid index.
        if ((scaled < 0 ? -scaled : scaled) < limit || unit + 1 == units.size()) break;
    }
    const int digits = fractionDigits[unit];
    std::string decimal = std::to_string(scaled < 0 ? -scaled : scaled);
    if (digits > 0) {
        if (decimal.size() <= static_cast<size_t>(digits)) decimal.insert(0, static_cast<size_t>(digits) + 1 - decimal.size(), '0');
        decimal.insert(decimal.size() - static_cast<size_t>(digits), ".");
    }
    // The sign goes back last, so that the steps above count digits alone.
    if (scaled < 0) decimal.insert(0, "-");
    return locale.decimal(decimal, digits) + " " + std::string(units[unit]);
}

std::string translated(const std::vector<ExportTextTables::Translation>& table, ExportLanguage language,
                       std::string_view name) {
    // The English name is its own key, so English needs no lookup, and a name without a row comes
    // back in English for the other languages too.
    if (language == ExportLanguage::en) return std::string(name);
    for (const auto& row : table) {
        if (row.english == name) return std::string(language == ExportLanguage::es ? row.spanish : row.portuguese);
    }
    return std::string(name);
}

}  // namespace

const std::vector<ExportText::Key>& ExportText::allKeys() {
    static const std::vector<Key> keys = [] {
        std::vector<Key> all;
        for (size_t i = 0; i < keyCount; ++i) all.push_back(static_cast<Key>(i));
        return all;
    }();
    return keys;
}

std::string_view ExportText::rawName(Key key) { return keyNames[static_cast<size_t>(key)]; }

std::optional<ExportText::Key> ExportText::keyNamed(std::string_view rawName) {
    for (size_t i = 0; i < keyCount; ++i) {
        if (keyNames[i] == rawName) return static_cast<Key>(i);
    }
    return std::nullopt;
}

ExportText::ExportText(ExportLanguage language_, Locale locale_, int64_t edition_)
    : language(language_), locale(std::move(locale_)), edition(edition_) {}

std::string_view ExportText::text(Key key) const { return tableFor(language, edition)[static_cast<size_t>(key)]; }

std::string ExportText::fill(Key key, const std::vector<std::string>& arguments) const {
    return fillText(text(key), arguments);
}

// Copies the text up to an opening brace, then either puts an argument in place of the whole
// placeholder or copies the brace alone. With the arguments 3 and 10, "{1} of {2}" gives "3 of
// 10", while "{3}" stays as it is. Arguments go straight to the output and are not searched for
// placeholders.
std::string ExportText::fillText(std::string_view text, const std::vector<std::string>& arguments) {
    std::string out;
    out.reserve(text.size() + 16);
    size_t at = 0;
    while (at < text.size()) {
        size_t open = at;
        while (open < text.size() && !isBraceAt(text, open, '{')) ++open;
        out.append(text.substr(at, open - at));
        if (open == text.size()) break;

        size_t close = open + 1;
        while (close < text.size() && !isBraceAt(text, close, '}')) ++close;
        if (close < text.size()) {
            const auto n = placeholderNumber(text.substr(open + 1, close - open - 1));
            // The lower bound is tested before the cast, which would turn a negative number into a
            // huge one.
            if (n && *n >= 1 && static_cast<uint64_t>(*n) <= arguments.size()) {
                out += arguments[static_cast<size_t>(*n - 1)];
                at = close + 1;
                continue;
            }
        }
        out += '{';
        // Moves past this one brace, so a placeholder right after it is still found: in "{{1}" the
        // first brace is copied and "{1}" is filled.
        at = open + 1;
    }
    return out;
}

std::string ExportText::count(int64_t n, Key one, Key other) const { return fill(singular(n) ? one : other, {number(n)}); }

bool ExportText::singular(int64_t n) const {
    if (edition < revisedEdition) return n == 1;
    return Plurals::singular(language, n);
}

std::string ExportText::number(int64_t n) const { return locale.integer(n); }

std::string ExportText::bytes(int64_t byteCount) const {
    return fileSizeText(byteCount, locale, sizeWordsFor(language));
}

std::string ExportText::fileSize(int64_t byteCount, const Locale& locale) {
    return fileSizeText(byteCount, locale, englishSizeWords);
}

std::string ExportText::list(const std::vector<std::string>& items) const {
    if (items.empty()) return {};
    // When andList gives no value, the items are joined with commas and without a word for "and".
    if (auto joined = locale.andList(items)) return *joined;
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
    return out;
}

std::string ExportText::me(const std::string& meName, Role role) const {
    // Trimming serves the test alone; a name that is not blank is returned with its spaces.
    if (Unicode::trimmingHorizontalSpace(meName).empty())
        return std::string(text(role == Role::object ? Key::youObject : Key::you));
    return meName;
}

std::string ExportText::repliedToMe(const std::string& meName, Role role) const {
    if (edition < revisedEdition) return std::string(text(Key::you));
    return me(meName, role);
}

std::string ExportText::effect(std::string_view englishName) const {
    return translated(ExportTextTables::effects(), language, englishName);
}

std::string ExportText::appKind(std::string_view englishName) const {
    return translated(ExportTextTables::appKinds(), language, englishName);
}

std::string ExportText::siteLink(std::string_view ref) { return "https://" + std::string(site) + "/?ref=" + std::string(ref); }

const ExportText& ExportText::english() {
    // Fixed at edition 1 rather than the latest, so neither the revised texts nor the plural rules
    // reach it.
    static const ExportText words(ExportLanguage::en, Locale("en_US"), 1);
    return words;
}

Locale ExportText::interfaceLocale(std::string_view preferredLocalization, const Locale& current) {
    const Locale localization(preferredLocalization.empty() ? "en" : preferredLocalization);
    // Compared as ExportLanguage, where a language other than es and pt counts as en, so a current
    // locale of fr_FR is kept whole for an en localization.
    if (ExportLanguage(localization) == ExportLanguage(current)) return current;
    const std::string code = localization.languageCode().value_or("en");
    // Joins the words' language to the user's region: es with a current locale of en_US gives
    // es_US.
    if (auto region = current.regionCode()) return Locale(code + "_" + *region);
    return Locale(code);
}

}  // namespace quirewell
