/*
 * Finds the ICU zone for an identifier and answers questions about offsets, transitions and names
 * from it. A lookup tries a process-wide table of zones built from files, then ICU's own data, and
 * gives each new TimeZone a clone with its own offset cache. Localized names take another path,
 * through the zone's canonical identifier and per-locale ICU objects. The process-wide tables
 * never drop an entry, so what they hand out stays valid after their lock is released.
 */
#include "core/tz/TimeZone.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include <unicode/calendar.h>
#include <unicode/strenum.h>
#include <unicode/tzfmt.h>
#include <unicode/tznames.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>

#include "core/intl/IcuText.h"
#include "core/intl/LocaleImpl.h"
#include "core/tz/RuleBasedZone.h"
#include "core/tz/TimeZoneImpl.h"
#include "core/tz/TzDatabase.h"
#include "core/tz/TzFile.h"

namespace quirewell {

namespace {

// ICU's identifier for the zone it returns in place of one it does not know.
const icu::UnicodeString& unknownZoneID() {
    static const icu::UnicodeString id(UCAL_UNKNOWN_ZONE_ID, -1, US_INV);
    return id;
}

bool hasKnownIdentifier(const icu::TimeZone& zone) {
    icu::UnicodeString id;
    zone.getID(id);
    return id != unknownZoneID();
}

std::unique_ptr<icu::TimeZone> icuZone(std::string_view identifier) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(IcuText::toIcu(identifier)));
    // For an unknown name ICU gives a GMT-like zone rather than null, so without the identifier
    // check a misspelt name would pass as GMT.
    if (!zone || !hasKnownIdentifier(*zone)) return nullptr;
    return zone;
}

TimeZone::Impl::Canonical canonicalOf(std::string_view identifier) {
    TimeZone::Impl::Canonical out;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString canonical;
    UBool isSystemID = false;
    icu::TimeZone::getCanonicalID(IcuText::toIcu(identifier), canonical, isSystemID, status);
    // Leaves the identifier absent, which callers take to mean that ICU has no names for the zone.
    if (U_FAILURE(status)) return out;
    out.identifier = canonical;
    out.isIcuZone = isSystemID;
    return out;
}

// Gives null when ICU cannot make the object. The empty entry stays in the map, so the next call
// for that locale tries again.
icu::TimeZoneNames* zoneNames(const Locale& locale) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<icu::TimeZoneNames>> byLocale;
    std::lock_guard lock(mutex);
    auto& names = byLocale[locale.identifier()];
    if (!names) {
        UErrorCode status = U_ZERO_ERROR;
        names.reset(icu::TimeZoneNames::createInstance(locale.impl().icu, status));
        if (U_FAILURE(status)) names.reset();
    }
    return names.get();
}

// ICU makes a whole TimeZoneFormat for every display name it is asked for; the
// zone search asks for hundreds, from several threads at once. Formats are kept
// per locale and lent to one caller at a time, so no two threads share one.
class GenericNameFormats {
public:
    explicit GenericNameFormats(const icu::Locale& locale) : locale_(locale) {}

    // Calls use(format) with a format of this locale; false when ICU cannot make one.
    template <typename Use>
    bool lend(Use&& use) {
        std::unique_ptr<icu::TimeZoneFormat> format = take();
        if (!format) return false;
        // Runs without the lock, so callers can format side by side. If it throws, the format is
        // destroyed instead of going back to the idle ones.
        use(*format);
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(format));
        return true;
    }

private:
    // Takes the format returned last, or makes a new one when all are lent out, so the pool grows
    // to the largest number of callers at one time.
    std::unique_ptr<icu::TimeZoneFormat> take() {
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                auto format = std::move(idle_.back());
                idle_.pop_back();
                return format;
            }
        }
        // Outside the lock's scope, so making a format does not hold up callers who are returning
        // or taking one.
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::TimeZoneFormat> made(icu::TimeZoneFormat::createInstance(locale_, status));
        if (U_FAILURE(status)) made.reset();
        return made;
    }

    const icu::Locale locale_;
    std::mutex mutex_;
    // Formats not lent out at the moment; guarded by mutex_.
    std::vector<std::unique_ptr<icu::TimeZoneFormat>> idle_;
};

GenericNameFormats& genericNameFormats(const Locale& locale) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<GenericNameFormats>> byLocale;
    // Guards the map alone; the formats inside have their own lock.
    std::lock_guard lock(mutex);
    auto& formats = byLocale[locale.identifier()];
    if (!formats) formats = std::make_unique<GenericNameFormats>(locale.impl().icu);
    return *formats;
}

// A zone built from its file; ICU's own zone of that name, or none, when the
// file is damaged.
std::shared_ptr<const icu::TimeZone> zoneFromFile(std::string_view identifier, const std::string& bytes) {
    try {
        return RuleBasedZone::build(std::string(identifier), TzFile::parse(bytes));
    } catch (const std::exception&) {
        return icuZone(identifier);
    }
}

// Zones built from the system's tz database, once each; zones asked for from
// several threads are built side by side. Identifiers without a file are not
// kept, so outside text cannot grow the table.
std::shared_ptr<const icu::TimeZone> systemZone(std::string_view identifier) {
    // Held by pointer because a once_flag cannot be moved, and so a thread can wait on an entry
    // without holding the map's lock.
    struct Built {
        std::once_flag once;
        std::shared_ptr<const icu::TimeZone> zone;
    };
    static std::mutex mutex;
    // std::less<> allows a lookup by string_view without making a string.
    static std::map<std::string, std::shared_ptr<Built>, std::less<>> built;

    std::shared_ptr<Built> entry;
    std::optional<std::string> bytes;  // read here only when this call makes the entry
    {
        std::lock_guard lock(mutex);
        if (auto found = built.find(identifier); found != built.end()) entry = found->second;
    }
    if (!entry) {
        // Read without the lock, so a slow disk does not block other zones. Two threads may both
        // read the same file here.
        bytes = TzDatabase::read(identifier);
        if (!bytes) return nullptr;
        std::lock_guard lock(mutex);
        // When another thread added the entry in the meantime, try_emplace keeps that one, so both
        // threads share a single build.
        entry = built.try_emplace(std::string(identifier), std::make_shared<Built>()).first->second;
    }
    // Threads asking for the same zone wait here for the one that builds it, while other zones go
    // ahead. Once it returns, the zone can be read without a lock.
    std::call_once(entry->once, [&] {
        // A thread that found the entry in the table has no bytes, and it may get here before the
        // thread that read them.
        if (!bytes) bytes = TzDatabase::read(identifier);
        entry->zone = bytes ? zoneFromFile(identifier, *bytes) : icuZone(identifier);
    });
    return entry->zone;
}

}  // namespace

TimeZone::Impl::Impl(std::unique_ptr<icu::TimeZone> z) : zone(std::move(z)) {
    // A view into the zone owned above, null when its class cannot list transitions. Methods that
    // need transitions test it first.
    transitions = dynamic_cast<const icu::BasicTimeZone*>(zone.get());
    icu::UnicodeString id;
    // Read back from the zone rather than taken from the request, so it is the form the zone
    // itself uses.
    zone->getID(id);
    identifier = IcuText::fromIcu(id);
}

const TimeZone::Impl::Canonical& TimeZone::Impl::canonical() const {
    // Looked up on first use, so zones that are never asked for names do not pay for it.
    std::call_once(canonicalOnce_, [&] { canonical_ = canonicalOf(identifier); });
    return canonical_;
}

TimeZone::Offset TimeZone::Impl::offsetAt(double icuMs) const {
    // Held for the whole call: the cached start, end and offset must change together, and the
    // object is shared by copies of the TimeZone.
    std::lock_guard lock(mutex_);
    // The cached period includes its start and excludes its end, so the instant of a change
    // belongs to the new period.
    if (icuMs >= periodStart_ && icuMs < periodEnd_) return periodOffset_;

    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0;
    int32_t dst = 0;
    zone->getOffset(icuMs, false, raw, dst, status);
    // Gives a zero offset and leaves the cache as it was, so a later call asks ICU again.
    if (U_FAILURE(status)) return Offset{};
    // A raw offset of 3,600,000 and a saving of 3,600,000 give 7,200,000 ms with daylight true.
    const Offset offset{int64_t{raw} + dst, dst != 0};

    // The infinities stay when there is no earlier or later change, so one entry then covers all
    // time on that side.
    double start = -std::numeric_limits<double>::infinity();
    double end = std::numeric_limits<double>::infinity();
    if (transitions) {
        icu::TimeZoneTransition transition;
        // Inclusive here and exclusive below: for a date exactly on a change, the period starts at
        // that date and ends at the next change.
        if (transitions->getPreviousTransition(icuMs, true, transition)) start = transition.getTime();
        if (transitions->getNextTransition(icuMs, false, transition)) end = transition.getTime();
    } else {
        start = end = icuMs;  // nothing to cache
    }
    // Stores a period only if it contains the date asked for; the empty range set above fails this
    // test.
    if (start <= icuMs && icuMs < end) {
        periodStart_ = start;
        periodEnd_ = end;
        periodOffset_ = offset;
    }
    return offset;
}

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
    std::unique_ptr<icu::TimeZone> zone;
    // The clone is cheap for a zone built from a file, as it shares the rules, and it gives this
    // value a zone of its own to keep.
    if (auto built = systemZone(identifier)) zone.reset(built->clone());
    else zone = icuZone(identifier);
    if (!zone) return std::nullopt;
    return TimeZone(std::make_shared<Impl>(std::move(zone)));
}

bool TimeZone::isKnown(std::string_view identifier) {
    // A zone ICU has data for is never refused: without a usable file, ICU's own
    // stands in. ICU lists them all at once faster than it looks up each one.
    static const std::set<std::string, std::less<>> icuZones = [] {
        std::set<std::string, std::less<>> out;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::StringEnumeration> all(icu::TimeZone::createEnumeration(status));
        if (U_FAILURE(status) || !all) return out;
        while (const icu::UnicodeString* id = all->snext(status)) {
            // A failure leaves a shorter list, not a wrong answer: names missing from it go on to
            // named().
            if (U_FAILURE(status)) break;
            out.insert(IcuText::fromIcu(*id));
        }
        return out;
    }();
    return icuZones.contains(identifier) || named(identifier).has_value();
}

void TimeZone::loadAllNames(const Locale& locale) {
    // The same per-locale object localizedNames() reads from, so what is loaded here serves its
    // later calls.
    auto* names = zoneNames(locale);
    if (!names) return;
    UErrorCode status = U_ZERO_ERROR;
    names->loadAllDisplayNames(status);  // a failure leaves the names to be loaded one by one
}

TimeZone TimeZone::current() {
    if (auto identifier = TzDatabase::currentIdentifier()) {
        if (auto zone = named(*identifier)) return *zone;
    }
    // Serves just to learn an identifier. That goes through named() again, so the system's rules
    // are used where there is a file.
    std::unique_ptr<icu::TimeZone> detected(icu::TimeZone::detectHostTimeZone());
    if (detected && hasKnownIdentifier(*detected)) {
        icu::UnicodeString id;
        if (auto zone = named(IcuText::fromIcu(detected->getID(id)))) return *zone;
    }
    // UTC is a name ICU knows itself, so this does not depend on a file.
    return *named("UTC");
}

TimeZone TimeZone::namedOrCurrent(std::string_view identifier) {
    if (auto zone = named(identifier)) return *zone;
    return current();
}

const std::string& TimeZone::identifier() const { return impl_->identifier; }

TimeZone::Offset TimeZone::offsetAt(Date date) const { return impl_->offsetAt(icuMilliseconds(date)); }

std::optional<Date> TimeZone::nextTransition(Date after) const {
    // Without a view of transitions the answer is the same as for a zone that has none left.
    if (!impl_->transitions) return std::nullopt;
    icu::TimeZoneTransition transition;
    if (!impl_->transitions->getNextTransition(icuMilliseconds(after), false, transition)) return std::nullopt;
    return Date::fromUnixSeconds(transition.getTime() / 1000.0);
}

std::optional<std::string> TimeZone::localizedName(NameStyle style, const Locale& locale, Date at) const {
    // One style in gives one element out, even when no name is found, so front() is valid.
    return localizedNames({style}, locale, at).front();
}

std::vector<std::optional<std::string>> TimeZone::localizedNames(const std::vector<NameStyle>& styles,
                                                                 const Locale& locale, Date at) const {
    // Sized first, so the early return below still gives one absent name per style.
    std::vector<std::optional<std::string>> out(styles.size());
    const auto* names = zoneNames(locale);
    const auto& canonical = impl_->canonical().identifier;
    if (!names || !canonical || styles.empty()) return out;
    std::vector<UTimeZoneNameType> types;
    for (const NameStyle style : styles) {
        types.push_back(style == NameStyle::generic    ? UTZNM_LONG_GENERIC
                        : style == NameStyle::daylight ? UTZNM_LONG_DAYLIGHT
                                                       : UTZNM_LONG_STANDARD);
    }
    std::vector<icu::UnicodeString> found(styles.size());
    UErrorCode status = U_ZERO_ERROR;
    // ICU files its names under canonical identifiers, so an alias would find nothing. The date
    // matters because a zone can move from one set of names to another over the years.
    names->getDisplayNames(*canonical, types.data(), static_cast<int32_t>(types.size()), icuMilliseconds(at),
                           found.data(), status);
    if (U_FAILURE(status)) {
        // Each on its own, as ICU falls back when one part of its data fails to load.
        for (size_t i = 0; i < types.size(); ++i) {
            // Clears what the failed call may have left, so a style without a name ends up absent.
            found[i].setToBogus();
            names->getDisplayName(*canonical, types[i], icuMilliseconds(at), found[i]);
        }
    }
    for (size_t i = 0; i < found.size(); ++i) {
        if (!found[i].isBogus() && !found[i].isEmpty()) out[i] = IcuText::fromIcu(found[i]);
    }
    return out;
}

std::optional<std::string> TimeZone::abbreviation(Date at) const {
    // Only zones built from a file carry abbreviations as rule names; ICU's own zones name their
    // rules after the identifier.
    if (!impl_->transitions || !dynamic_cast<const RuleBasedZone*>(impl_->transitions)) return std::nullopt;
    const icu::TimeZoneRule* rule = nullptr;
    // Declared out here because it owns the rule that getTo() returns, which must live until the
    // name is read.
    icu::TimeZoneTransition transition;
    if (impl_->transitions->getPreviousTransition(icuMilliseconds(at), true, transition)) {
        rule = transition.getTo();
    } else {
        // Before the first change the initial rule is in force. No array is passed, as the other
        // rules are not needed, and a failure leaves the pointer null for the check below.
        const icu::InitialTimeZoneRule* initial = nullptr;
        int32_t count = 0;
        UErrorCode status = U_ZERO_ERROR;
        impl_->transitions->getTimeZoneRules(initial, nullptr, count, status);
        rule = initial;
    }
    if (!rule) return std::nullopt;
    icu::UnicodeString name;
    rule->getName(name);
    if (name.isEmpty()) return std::nullopt;
    return IcuText::fromIcu(name);
}

std::optional<std::string> TimeZone::genericName(const Locale& locale) const {
    // For a zone it has no names for, ICU would make one up from the GMT offset.
    if (!impl_->canonical().isIcuZone) return std::nullopt;
    icu::UnicodeString name;
    const bool formatted = genericNameFormats(locale).lend([&](const icu::TimeZoneFormat& format) {
        UTimeZoneFormatTimeType type = UTZFMT_TIME_TYPE_UNKNOWN;
        // Tells through type whether the name it settled on belongs to standard or daylight time.
        format.format(UTZFMT_STYLE_GENERIC_LONG, *impl_->zone, icu::Calendar::getNow(), name, &type);
        // As TimeZone::getDisplayName does when the fallback it found is daylight time.
        if (type == UTZFMT_TIME_TYPE_DAYLIGHT) {
            UErrorCode status = U_ZERO_ERROR;
            // Replaces the daylight name with the GMT text of the standard offset, since a summer
            // name would be wrong for the zone as a whole.
            format.formatOffsetLocalizedGMT(impl_->zone->getRawOffset(), name, status);
        }
    });
    if (!formatted) return std::nullopt;
    if (name.isBogus() || name.isEmpty()) return std::nullopt;
    return IcuText::fromIcu(name);
}

}  // namespace quirewell
