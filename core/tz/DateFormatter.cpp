/*
 * Writes dates and date ranges as localized text through ICU, with a quicker path of its own for
 * plain Gregorian patterns. A skeleton becomes a pattern, which is split into segments, given the
 * locale's symbols and compared with ICU on sample instants; only a pattern that passes all of
 * this takes the quick path. Compiled patterns are cached and shared read-only, while a
 * formatter's own state holds the zone and an ICU formatter made lazily for whatever the quick
 * path refuses. Date ranges go to ICU entirely, through clones of prototypes kept per locale and
 * style.
 */
#include "core/tz/DateFormatter.h"

#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include <unicode/dtfmtsym.h>
#include <unicode/dtitvfmt.h>
#include <unicode/dtptngen.h>
#include <unicode/numsys.h>
#include <unicode/smpdtfmt.h>

#include "core/base/CivilDate.h"
#include "core/intl/IcuText.h"
#include "core/intl/LocaleImpl.h"
#include "core/tz/TimeZoneImpl.h"

namespace quirewell {

using IcuText::fromIcu;
using IcuText::toIcu;

namespace {

constexpr double msPerDay = 86400000.0;

// ICU's calendar is Julian before October 1582; the fast path keeps well clear.
constexpr int64_t firstFastDay = daysFromCivil(1583, 1, 1);
// Exclusive bound: 31 December 9999 is the last day written by the fast path.
constexpr int64_t endFastDay = daysFromCivil(10000, 1, 1);

// The four hour fields differ in range: midnight is 0, 12, 0 and 24 in the order listed, and 13:00
// is 13, 1, 1 and 13.
enum class Field { literal, year, month, monthStandalone, day, weekday, weekdayStandalone, hour0to23, hour1to12,
                   hour0to11, hour1to24, minute, second, dayPeriod };

struct Segment {
    // A run of one pattern letter, with count as its length, or literal text with a count of 0.
    Field field = Field::literal;
    int count = 0;
    std::string literal;
};

// A pattern split into fields, with the locale's symbols in UTF-8.
struct CompiledPattern {
    icu::UnicodeString pattern;
    std::string patternText;
    // Stays in ICU's default zone and is never formatted with directly; users clone it and set the
    // zone on the clone.
    std::unique_ptr<icu::SimpleDateFormat> prototype;  // for ICU's own path
    // True only after every check in compile has passed; otherwise the segments and symbol tables
    // below may be partly filled and must not be read.
    bool fast = false;

    std::vector<Segment> segments;
    // Strings rather than chars, because a digit outside ASCII takes several bytes in UTF-8.
    std::array<std::string, 10> digits;
    std::array<std::vector<std::string>, 2> months;          // [short, wide], index 0-11
    std::array<std::vector<std::string>, 2> standaloneMonths;
    std::array<std::vector<std::string>, 2> weekdays;        // [short, wide], index 1-7, Sunday 1
    std::array<std::vector<std::string>, 2> standaloneWeekdays;
    std::array<std::string, 2> dayPeriods;
};

std::vector<std::string> convert(const icu::UnicodeString* items, int32_t count) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; ++i) out.push_back(fromIcu(items[i]));
    return out;
}

// Maps a run of one letter to a field, or to nothing when the letter or its length is not
// supported. The limits keep out forms that formatFast has no table for, such as the narrow month
// "MMMMM".
std::optional<Segment> fieldSegment(char16_t letter, int count) {
    auto make = [&](Field field, int maxCount) -> std::optional<Segment> {
        if (count > maxCount) return std::nullopt;
        return Segment{field, count, {}};
    };
    switch (letter) {
        case u'y': return make(Field::year, 4);
        case u'M': return make(Field::month, 4);
        case u'L': return make(Field::monthStandalone, 4);
        case u'd': return make(Field::day, 2);
        case u'E': return make(Field::weekday, 4);
        // One or two "c" ask for a weekday number, which formatFast cannot write, so only the name
        // forms pass.
        case u'c': return count >= 3 ? make(Field::weekdayStandalone, 4) : std::nullopt;
        case u'H': return make(Field::hour0to23, 2);
        case u'h': return make(Field::hour1to12, 2);
        case u'K': return make(Field::hour0to11, 2);
        case u'k': return make(Field::hour1to24, 2);
        case u'm': return make(Field::minute, 2);
        case u's': return make(Field::second, 2);
        case u'a': return make(Field::dayPeriod, 3);
        default: return std::nullopt;
    }
}

// Splits an ICU pattern; false when it holds a field the fast path does not write.
bool split(const icu::UnicodeString& pattern, std::vector<Segment>& segments) {
    icu::UnicodeString literal;
    auto flushLiteral = [&] {
        if (literal.isEmpty()) return;
        segments.push_back(Segment{Field::literal, 0, fromIcu(literal)});
        literal.remove();
    };
    const int32_t length = pattern.length();
    bool quoted = false;
    for (int32_t i = 0; i < length;) {
        const char16_t c = pattern.charAt(i);
        if (c == u'\'') {
            // A doubled apostrophe stands for one apostrophe both inside and outside quotes, so it
            // is tested before a single one toggles quoting.
            if (i + 1 < length && pattern.charAt(i + 1) == u'\'') {
                literal.append(u'\'');
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
            continue;
        }
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        // Unquoted ASCII letters are reserved for fields; everything else is copied as it stands.
        if (quoted || !letter) {
            literal.append(c);
            ++i;
            continue;
        }
        int count = 0;
        while (i < length && pattern.charAt(i) == c) {
            ++count;
            ++i;
        }
        auto segment = fieldSegment(c, count);
        if (!segment) return false;
        // The pending literal comes before this field in the pattern, so it has to be pushed
        // first.
        flushLiteral();
        segments.push_back(*segment);
    }
    flushLiteral();
    return true;
}

// Needs the prototype already built, as the names come from its symbols. Returns false when the
// locale lacks ten decimal digits or a full set of names, so formatFast can index the tables
// without checks.
bool loadSymbols(CompiledPattern& compiled, const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberingSystem> numbers(icu::NumberingSystem::createInstance(locale, status));
    if (U_FAILURE(status) || !numbers || numbers->isAlgorithmic() || numbers->getRadix() != 10) return false;
    // For a positional numbering system the description is its digits in order from zero, such as
    // "0123456789".
    const icu::UnicodeString digits = numbers->getDescription();
    int32_t offset = 0;
    for (auto& digit : compiled.digits) {
        if (offset >= digits.length()) return false;
        // Steps by code point, since some scripts have digits that take two UTF-16 units.
        const int32_t next = digits.moveIndex32(offset, 1);
        digit = fromIcu(icu::UnicodeString(digits, offset, next - offset));
        offset = next;
    }

    const icu::DateFormatSymbols* symbols = compiled.prototype->getDateFormatSymbols();
    if (!symbols) return false;
    using S = icu::DateFormatSymbols;
    int32_t count = 0;
    const S::DtWidthType widths[2] = {S::ABBREVIATED, S::WIDE};
    for (int w = 0; w < 2; ++w) {
        const icu::UnicodeString* items = symbols->getMonths(count, S::FORMAT, widths[w]);
        compiled.months[w] = convert(items, count);
        items = symbols->getMonths(count, S::STANDALONE, widths[w]);
        compiled.standaloneMonths[w] = convert(items, count);
        items = symbols->getWeekdays(count, S::FORMAT, widths[w]);
        compiled.weekdays[w] = convert(items, count);
        items = symbols->getWeekdays(count, S::STANDALONE, widths[w]);
        compiled.standaloneWeekdays[w] = convert(items, count);
        // Weekday tables need eight entries because ICU leaves index 0 unused and starts Sunday at
        // 1.
        if (compiled.months[w].size() < 12 || compiled.standaloneMonths[w].size() < 12 ||
            compiled.weekdays[w].size() < 8 || compiled.standaloneWeekdays[w].size() < 8)
            return false;
    }
    const icu::UnicodeString* periods = symbols->getAmPmStrings(count);
    if (count < 2) return false;
    compiled.dayPeriods = {fromIcu(periods[0]), fromIcu(periods[1])};
    return true;
}

// Collects digits lowest first, then writes them in reverse in the locale's digits. The value 7
// with minDigits 2 fills one buffer place, gets one leading zero and comes out as "07"; a value
// longer than minDigits is not cut.
void appendNumber(const CompiledPattern& compiled, std::string& out, int64_t value, int minDigits) {
    char buffer[24];
    int length = 0;
    // Negating after the cast to unsigned avoids overflow for the smallest int64_t.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // Runs at least once, so zero still yields a digit.
    do {
        buffer[length++] = static_cast<char>(magnitude % 10);
        magnitude /= 10;
    } while (magnitude && length < 20);
    if (value < 0) out += '-';
    for (int i = length; i < minDigits; ++i) out += compiled.digits[0];
    while (length) out += compiled.digits[static_cast<size_t>(buffer[--length])];
}

const std::string& name(const std::vector<std::string>& items, size_t index) { return items[index]; }

// Writes the pattern for a local wall-clock instant; false outside the fast years.
bool formatFast(const CompiledPattern& compiled, double localMs, std::string& out) {
    // Must come before the casts below, since converting NaN or infinity to an integer is
    // undefined. All refusals happen before anything is appended to out.
    if (!std::isfinite(localMs)) return false;
    // Rounding down keeps instants before 1970 on the right day: -1 ms is day -1 with 86399999 ms
    // elapsed, thus 23:59:59.
    const double dayNumber = std::floor(localMs / msPerDay);
    if (dayNumber < static_cast<double>(firstFastDay) || dayNumber >= static_cast<double>(endFastDay)) return false;
    const auto days = static_cast<int64_t>(dayNumber);
    const auto msInDay = static_cast<int64_t>(std::floor(localMs - dayNumber * msPerDay));
    const int64_t secondsInDay = msInDay / 1000;
    const int hour = static_cast<int>(secondsInDay / 3600);
    const int minute = static_cast<int>(secondsInDay / 60 % 60);
    const int second = static_cast<int>(secondsInDay % 60);
    const CivilDate civil = civilFromDays(days);
    const auto weekday = static_cast<size_t>((days % 7 + 11) % 7 + 1);  // 1970-01-01 was a Thursday (5)

    for (const Segment& segment : compiled.segments) {
        const int count = segment.count;
        switch (segment.field) {
            case Field::literal: out += segment.literal; break;
            case Field::year:
                // Two letters mean the last two digits, so 2005 is "05" with "yy"; other counts
                // only set a minimum width, giving "2005" for "y".
                appendNumber(compiled, out, count == 2 ? civil.year % 100 : civil.year, count == 2 ? 2 : count);
                break;
            case Field::month:
            case Field::monthStandalone:
                if (count <= 2) {
                    appendNumber(compiled, out, civil.month, count);
                } else {
                    const auto& table = segment.field == Field::month ? compiled.months : compiled.standaloneMonths;
                    // The comparison picks the table: four letters select index 1, the wide names,
                    // and three select index 0, the short ones.
                    out += name(table[count == 4], static_cast<size_t>(civil.month - 1));
                }
                break;
            case Field::day: appendNumber(compiled, out, civil.day, count); break;
            case Field::weekday:
            case Field::weekdayStandalone: {
                const auto& table = segment.field == Field::weekday ? compiled.weekdays : compiled.standaloneWeekdays;
                out += name(table[count == 4], weekday);
                break;
            }
            case Field::hour0to23: appendNumber(compiled, out, hour, count); break;
            case Field::hour1to12: appendNumber(compiled, out, hour % 12 == 0 ? 12 : hour % 12, count); break;
            case Field::hour0to11: appendNumber(compiled, out, hour % 12, count); break;
            case Field::hour1to24: appendNumber(compiled, out, hour == 0 ? 24 : hour, count); break;
            case Field::minute: appendNumber(compiled, out, minute, count); break;
            case Field::second: appendNumber(compiled, out, second, count); break;
            case Field::dayPeriod: out += compiled.dayPeriods[hour >= 12]; break;
        }
    }
    return true;
}

// Instants that step through every month, weekday, both day periods, midnight
// and noon, and one- and two-digit fields.
bool agreesWithICU(const CompiledPattern& compiled) {
    std::unique_ptr<icu::SimpleDateFormat> reference(compiled.prototype->clone());
    // In UTC the wall clock equals the instant, so the same ms can go to both sides. The formatter
    // takes ownership of the zone.
    reference->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    const int hours[] = {0, 1, 9, 11, 12, 13, 21, 23};
    for (int month = 1; month <= 12; ++month) {
        for (int i = 0; i < 3; ++i) {
            const int day = 1 + (month * 7 + i * 11) % 28;
            const int hour = hours[(month + i) % 8];
            const int64_t days = daysFromCivil(1999 + month + i * 7, month, day);
            // From September on the minutes exceed 59 and carry into the hour; both sides get the
            // same sum, so the comparison still holds.
            const double ms = static_cast<double>(days) * msPerDay + hour * 3600000.0 + (month * 7) * 60000.0 +
                              ((month + i) * 13 % 60) * 1000.0;
            std::string fast;
            if (!formatFast(compiled, ms, fast)) return false;
            icu::UnicodeString slow;
            reference->format(ms, slow);
            if (fast != fromIcu(slow)) return false;
        }
    }
    return true;
}

// Returns a reference into the map, null if ICU could not make a generator. A null entry is tried
// again on the next call for that locale.
std::unique_ptr<icu::DateTimePatternGenerator>& generatorFor(
    std::map<std::string, std::unique_ptr<icu::DateTimePatternGenerator>>& generators, const Locale& locale) {
    auto& generator = generators[locale.identifier()];
    if (!generator) {
        UErrorCode status = U_ZERO_ERROR;
        generator.reset(icu::DateTimePatternGenerator::createInstance(locale.impl().icu, status));
        if (U_FAILURE(status)) generator.reset();
    }
    return generator;
}

// Always returns a usable pattern: each failure falls back to something simpler instead of being
// reported. The static generators have no lock of their own, so this may run only under the mutex
// of cachedPattern.
std::shared_ptr<const CompiledPattern> compile(const Locale& locale, std::string_view skeleton) {
    auto compiled = std::make_shared<CompiledPattern>();
    static std::map<std::string, std::unique_ptr<icu::DateTimePatternGenerator>> generators;
    UErrorCode status = U_ZERO_ERROR;
    if (auto& generator = generatorFor(generators, locale)) {
        compiled->pattern = generator->getBestPattern(toIcu(skeleton), status);
    }
    if (U_FAILURE(status) || compiled->pattern.isEmpty()) {
        // ICU calls do nothing when handed a failed status, so it is cleared before the next one.
        // The skeleton itself then serves as the pattern.
        status = U_ZERO_ERROR;
        compiled->pattern = toIcu(skeleton);
    }
    compiled->patternText = fromIcu(compiled->pattern);
    compiled->prototype = std::make_unique<icu::SimpleDateFormat>(compiled->pattern, locale.impl().icu, status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        // Later code dereferences the prototype without a check, so a plain root-locale format
        // replaces one that could not be built.
        compiled->prototype =
            std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(u"y-MM-dd HH:mm"), icu::Locale::getRoot(), status);
    }
    const bool gregorian = std::string_view(compiled->prototype->getCalendar()->getType()) == "gregorian";
    // The order matters: the comparison with ICU reads the segments and symbols that the two calls
    // before it fill in.
    compiled->fast = gregorian && split(compiled->pattern, compiled->segments) &&
                     loadSymbols(*compiled, locale.impl().icu) && agreesWithICU(*compiled);
    return compiled;
}

// Patterns are compiled once per locale and skeleton; pattern generators and
// symbol tables are the costly part of making a formatter.
std::shared_ptr<const CompiledPattern> cachedPattern(const Locale& locale, std::string_view skeleton) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, std::shared_ptr<const CompiledPattern>> cache;
    // Held during compilation too, so two threads asking for the same key cannot compile it twice,
    // and other lookups wait meanwhile.
    std::lock_guard lock(mutex);
    auto key = std::make_pair(locale.identifier(), std::string(skeleton));
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    auto compiled = compile(locale, skeleton);
    cache.emplace(std::move(key), compiled);
    return compiled;
}

}  // namespace

struct DateFormatter::Impl {
    Impl(const Locale& l, const TimeZone& z, std::shared_ptr<const CompiledPattern> c)
        : locale(l), zone(z), compiled(std::move(c)) {}

    Locale locale;
    TimeZone zone;
    std::shared_ptr<const CompiledPattern> compiled;

    std::mutex mutex;
    std::unique_ptr<icu::SimpleDateFormat> icuFormatter;  // made on first use

    // The lock covers both the lazy creation and the formatting, as the one ICU formatter is
    // shared by all callers of this state.
    std::string icuString(double icuMs) {
        std::lock_guard lock(mutex);
        if (!icuFormatter) {
            // Setting the zone on a clone leaves the cached prototype, which other formatters
            // share, unchanged.
            icuFormatter.reset(compiled->prototype->clone());
            icuFormatter->setTimeZone(*zone.impl().zone);
        }
        icu::UnicodeString out;
        icuFormatter->format(icuMs, out);
        return fromIcu(out);
    }
};

DateFormatter::DateFormatter(const Locale& locale, const TimeZone& zone, std::string_view skeleton)
    : impl_(std::make_shared<Impl>(locale, zone, cachedPattern(locale, skeleton))) {}

// Tries the fast path and falls back to ICU when the pattern is unsuitable, the instant is not
// finite or its local day lies outside the fast years.
std::string DateFormatter::string(Date date) const {
    const double ms = icuMilliseconds(date);
    if (impl_->compiled->fast && std::isfinite(ms)) {
        const auto offset = impl_->zone.impl().offsetAt(ms);
        std::string out;
        // Adding the zone's offset turns the instant into wall-clock time: with an offset of
        // 3600000 ms, 23:30 UTC is written as 00:30 of the next day.
        if (formatFast(*impl_->compiled, ms + static_cast<double>(offset.milliseconds), out)) return out;
    }
    return impl_->icuString(ms);
}

// Skips the fast path whatever the pattern, which gives ICU's own text to compare with string().
std::string DateFormatter::referenceString(Date date) const { return impl_->icuString(icuMilliseconds(date)); }

const std::string& DateFormatter::pattern() const { return impl_->compiled->patternText; }
const Locale& DateFormatter::locale() const { return impl_->locale; }
const TimeZone& DateFormatter::timeZone() const { return impl_->zone; }
bool DateFormatter::usesFastPath() const { return impl_->compiled->fast; }

struct DateIntervalFormatter::Impl {
    std::mutex mutex;
    // Null when ICU could not provide a format for the locale; string() then throws.
    std::unique_ptr<icu::DateIntervalFormat> format;
};

namespace {

// Derives the skeleton from the locale's own date style so that ranges show the same fields as
// single dates: "MMM d, y" becomes "yMMMd". The fixed skeleton remains when no pattern can be
// read. Returns null on failure.
std::unique_ptr<icu::DateIntervalFormat> dateIntervals(const Locale& locale, DateIntervalFormatter::Style style) {
    UErrorCode status = U_ZERO_ERROR;
    const bool medium = style == DateIntervalFormatter::Style::medium;
    icu::UnicodeString skeleton(medium ? u"yMMMd" : u"yMMMMd");
    std::unique_ptr<icu::DateFormat> dates(
        icu::DateFormat::createDateInstance(medium ? icu::DateFormat::kMedium : icu::DateFormat::kLong, locale.impl().icu));
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(dates.get())) {
        icu::UnicodeString pattern;
        simple->toPattern(pattern);
        icu::UnicodeString derived = icu::DateTimePatternGenerator::staticGetSkeleton(pattern, status);
        if (U_SUCCESS(status) && !derived.isEmpty()) skeleton = derived;
        // A failed derivation is not fatal, and a leftover error would make createInstance fail as
        // well.
        status = U_ZERO_ERROR;
    }
    std::unique_ptr<icu::DateIntervalFormat> format(
        icu::DateIntervalFormat::createInstance(skeleton, locale.impl().icu, status));
    if (U_FAILURE(status)) format.reset();
    return format;
}

}  // namespace

// The constructor does not throw for an unsupported locale; it leaves the format null, and the
// null prototype is tried again by the next formatter with the same key.
DateIntervalFormatter::DateIntervalFormatter(const Locale& locale, const TimeZone& zone, Style style)
    : impl_(std::make_shared<Impl>()) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, Style>, std::unique_ptr<icu::DateIntervalFormat>> prototypes;
    std::lock_guard lock(mutex);
    auto& prototype = prototypes[{locale.identifier(), style}];
    if (!prototype) prototype = dateIntervals(locale, style);
    if (!prototype) return;
    // The prototype is shared across zones, so the zone is set on this formatter's clone only.
    impl_->format.reset(prototype->clone());
    impl_->format->setTimeZone(*zone.impl().zone);
}

std::string DateIntervalFormatter::string(Date from, Date to) const {
    // Taken before the null check and held through formatting, so calls on the same state run one
    // at a time.
    std::lock_guard lock(impl_->mutex);
    if (!impl_->format) throw std::runtime_error("cannot format date intervals in this locale");
    UErrorCode status = U_ZERO_ERROR;
    icu::DateInterval interval(icuMilliseconds(from), icuMilliseconds(to));
    icu::UnicodeString out;
    icu::FieldPosition position;
    impl_->format->format(&interval, out, position, status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("cannot format a date interval: ") + u_errorName(status));
    return fromIcu(out);
}

}  // namespace quirewell
