/*
 * Answers locale questions through ICU: codes, region names, numbers, lists, plurals and
 * capitalisation. Each Locale finds its Impl by identifier in one mutex-guarded map, and the Impl
 * makes its shared formatters once, whichever thread asks first. Codes are read from the
 * identifier as parsed, while formatting uses a checked locale that may be the root one. ICU
 * objects that cannot be made turn into a plain fallback or an absent value.
 */
#include "core/intl/Locale.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include <unicode/brkiter.h>
#include <unicode/dcfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ures.h>

#include "core/base/Utf8.h"
#include "core/intl/IcuText.h"
#include "core/intl/LocaleImpl.h"

namespace quirewell {

using IcuText::fromIcu;
using IcuText::toIcu;

namespace {

// ICU crashes building date patterns on a bogus locale (an identifier with a
// field too long to hold, say), and for a locale it has no data for it falls
// back to the process's default locale; either formats with the root data, so
// output never depends on the environment.
icu::Locale usableForFormatting(const icu::Locale& parsed) {
    if (parsed.isBogus()) return icu::Locale::getRoot();
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle* bundle = ures_open(nullptr, parsed.getName(), &status);
    // Closed before the status is looked at, so that the early return leaks nothing. Falling back
    // from a region to its language gives a different warning and is accepted.
    ures_close(bundle);
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING) return icu::Locale::getRoot();
    // Cleared so that the test below sees only the generator's result. The generator is a probe:
    // it is made to learn whether ICU can, then dropped.
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(parsed, status));
    if (U_FAILURE(status) || !generator) return icu::Locale::getRoot();
    return parsed;
}

}  // namespace

// Each initializer reads the member before it, so identifier, parsed and icu must stay declared in
// this order.
Locale::Impl::Impl(std::string id)
    : identifier(std::move(id)), parsed(identifier.c_str()), icu(usableForFormatting(parsed)) {}

const icu::number::LocalizedNumberFormatter& Locale::Impl::integers() const {
    std::call_once(numbersOnce_, [&] {
        integers_ = icu::number::NumberFormatter::withLocale(icu).precision(icu::number::Precision::integer());
    });
    return *integers_;
}

const icu::ListFormatter* Locale::Impl::andLists() const {
    // A failed creation also uses up the once flag: the pointer stays null and later calls return
    // null without trying again.
    std::call_once(listsOnce_, [&] {
        UErrorCode status = U_ZERO_ERROR;
        lists_.reset(icu::ListFormatter::createInstance(icu, ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
        if (U_FAILURE(status)) lists_.reset();
    });
    return lists_.get();
}

const icu::PluralRules* Locale::Impl::plurals() const {
    std::call_once(pluralsOnce_, [&] {
        UErrorCode status = U_ZERO_ERROR;
        plurals_.reset(icu::PluralRules::forLocale(icu, UPLURAL_TYPE_CARDINAL, status));
        if (U_FAILURE(status)) plurals_.reset();
    });
    return plurals_.get();
}

std::optional<std::string> Locale::Impl::knownRegionName(std::string_view code) const {
    std::lock_guard lock(regionNamesMutex_);
    // The name is copied out while the lock is held. The map's transparent comparison lets a
    // string_view be looked up without making a string.
    if (auto found = regionNames_.find(code); found != regionNames_.end()) return found->second;
    return std::nullopt;
}

void Locale::Impl::keepRegionName(std::string_view code, const std::string& name) const {
    std::lock_guard lock(regionNamesMutex_);
    // Two threads can both miss a code and both ask ICU for it; the first name stored stays and
    // the second is dropped.
    regionNames_.try_emplace(std::string(code), name);
}

namespace {

// The lock is held while an Impl is made, so threads asking for a new identifier together share
// one Impl. The key is the exact spelling, so "pt-BR" and "pt_BR" get separate entries, and
// entries are not removed.
std::shared_ptr<const Locale::Impl> cachedImpl(std::string_view identifier) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Locale::Impl>, std::less<>> cache;
    std::lock_guard lock(mutex);
    auto found = cache.find(identifier);
    if (found != cache.end()) return found->second;
    auto impl = std::make_shared<const Locale::Impl>(std::string(identifier));
    cache.emplace(std::string(identifier), impl);
    return impl;
}

// "es_ES.UTF-8@euro" -> "es_ES"; the C locale has no language of its own.
std::string identifierFromPosix(std::string_view posix) {
    // Without a suffix the search gives npos and substr keeps the whole name. "C.UTF-8" is cut to
    // "C" and so becomes en_US_POSIX.
    const auto end = posix.find_first_of(".@");
    std::string_view name = posix.substr(0, end);
    if (name.empty() || name == "C" || name == "POSIX") return "en_US_POSIX";
    return std::string(name);
}

}  // namespace

Locale::Locale(std::string_view identifier) : impl_(cachedImpl(identifier)) {}

Locale Locale::current() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset: with LC_ALL empty and only LANG set
        // to "de_DE.UTF-8" the result is "de_DE".
        if (value && *value) return Locale(identifierFromPosix(value));
    }
    return Locale("en_US_POSIX");
}

const std::string& Locale::identifier() const { return impl_->identifier; }

std::optional<std::string> Locale::languageCode() const {
    // Read from parsed and not from icu, so an identifier that formats with root data still
    // reports its own language.
    const char* code = impl_->parsed.getLanguage();
    if (!code || !*code) return std::nullopt;
    return std::string(code);
}

std::optional<std::string> Locale::regionCode() const {
    const char* code = impl_->parsed.getCountry();
    if (!code || !*code) return std::nullopt;
    return std::string(code);
}

std::optional<std::string> Locale::regionName(std::string_view regionCode) const {
    if (regionCode.empty() || regionCode.size() > 3) return std::nullopt;
    if (auto known = impl_->knownRegionName(regionCode)) return known;
    const std::string code(regionCode);
    const icu::Locale region("", code.c_str());
    // ICU upper-cases a region as it parses it, so "fr" comes back as "FR" and is refused: only a
    // code already in ICU's form passes.
    if (region.isBogus() || code != region.getCountry()) return std::nullopt;
    icu::UnicodeString name;
    region.getDisplayCountry(impl_->icu, name);
    std::string text = fromIcu(name);
    // ICU gives the code itself when it has no name for a region, so a name equal to the code
    // counts as absent and is not kept.
    if (name.isBogus() || name.isEmpty() || text == code) return std::nullopt;
    impl_->keepRegionName(code, text);
    return text;
}

std::string Locale::integer(int64_t value) const {
    UErrorCode status = U_ZERO_ERROR;
    auto formatted = impl_->integers().formatInt(value, status);
    if (U_FAILURE(status)) return std::to_string(value);
    return fromIcu(formatted.toString(status));
}

std::string Locale::decimal(std::string_view exactDecimal, int maxFractionDigits) const {
    UErrorCode status = U_ZERO_ERROR;
    // Digits go in as text, so no binary rounding comes first. With two fraction digits "2.345"
    // rounds to 2.35, where ICU's default half-even mode would give 2.34, and "2.50" comes out
    // with one fraction digit. On failure the input is returned as given.
    auto formatter = icu::number::NumberFormatter::withLocale(impl_->icu)
                         .precision(icu::number::Precision::minMaxFraction(0, maxFractionDigits))
                         .roundingMode(UNUM_ROUND_HALFUP);
    auto formatted = formatter.formatDecimal(
        icu::StringPiece(exactDecimal.data(), static_cast<int32_t>(exactDecimal.size())), status);
    if (U_FAILURE(status)) return std::string(exactDecimal);
    return fromIcu(formatted.toString(status));
}

std::string Locale::decimalSeparator() const {
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(impl_->icu, status);
    if (U_FAILURE(status)) return ".";
    return fromIcu(symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
}

std::optional<std::string> Locale::andList(const std::vector<std::string>& items) const {
    const icu::ListFormatter* lists = impl_->andLists();
    if (!lists) return std::nullopt;
    std::vector<icu::UnicodeString> converted;
    converted.reserve(items.size());
    for (const auto& item : items) converted.push_back(toIcu(item));
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out;
    lists->format(converted.data(), static_cast<int32_t>(converted.size()), out, status);
    if (U_FAILURE(status)) return std::nullopt;
    return fromIcu(out);
}

std::string Locale::pluralCategory(int64_t n) const {
    const icu::PluralRules* rules = impl_->plurals();
    // CLDR gives every language the category "other", so it fits when there are no rules. With
    // English rules 1 gives "one" and 2 gives "other".
    if (!rules) return "other";
    return fromIcu(rules->select(static_cast<double>(n)));
}

std::string Locale::capitalizingFirstLowercase(std::string_view text) const {
    if (text.empty()) return {};
    const icu::UnicodeString whole = toIcu(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(icu::BreakIterator::createCharacterInstance(impl_->icu, status));
    if (U_FAILURE(status)) return std::string(text);
    characters->setText(whole);
    // The first boundary after the start ends the first user-perceived character, so a letter
    // followed by combining marks is cased as one unit.
    const int32_t end = characters->next();
    if (end == icu::BreakIterator::DONE) return std::string(text);
    const icu::UnicodeString first(whole, 0, end);
    icu::UnicodeString upper = first;
    upper.toUpper(impl_->icu);
    icu::UnicodeString lower = first;
    lower.toLower(impl_->icu);
    // Digits and capitals do not change when upper-cased. A titlecase letter such as U+01C5
    // changes both ways, and the second test leaves it alone. "été" passes both and becomes "Été";
    // in a Turkish locale "izmir" gets a dotted capital.
    if (upper == first || lower != first) return std::string(text);
    return fromIcu(upper) + fromIcu(icu::UnicodeString(whole, end));
}

}  // namespace quirewell
