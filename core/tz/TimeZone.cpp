#include "core/tz/TimeZone.h"

#include <map>

#include <unicode/calendar.h>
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

const icu::UnicodeString& unknownZoneID() {
    static const icu::UnicodeString id(UCAL_UNKNOWN_ZONE_ID, -1, US_INV);
    return id;
}

bool isKnown(const icu::TimeZone& zone) {
    icu::UnicodeString id;
    zone.getID(id);
    return id != unknownZoneID();
}

std::unique_ptr<icu::TimeZone> icuZone(std::string_view identifier) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(IcuText::toIcu(identifier)));
    if (!zone || !isKnown(*zone)) return nullptr;
    return zone;
}

// Whether ICU's own data knows the zone, and so has names for it.
bool icuHasNames(const std::string& identifier) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString canonical;
    UBool isSystemID = false;
    icu::TimeZone::getCanonicalID(IcuText::toIcu(identifier), canonical, isSystemID, status);
    return U_SUCCESS(status) && isSystemID;
}

const icu::TimeZoneNames* zoneNames(const Locale& locale) {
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
// zone search asks for hundreds. One per locale, used under its lock.
struct GenericNames {
    std::mutex mutex;
    std::unique_ptr<icu::TimeZoneFormat> format;
};

GenericNames* genericNames(const Locale& locale) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<GenericNames>> byLocale;
    std::lock_guard lock(mutex);
    auto& names = byLocale[locale.identifier()];
    if (!names) {
        names = std::make_unique<GenericNames>();
        UErrorCode status = U_ZERO_ERROR;
        names->format.reset(icu::TimeZoneFormat::createInstance(locale.impl().icu, status));
        if (U_FAILURE(status)) names->format.reset();
    }
    return names->format ? names.get() : nullptr;
}

// Zones built from the system's tz database, once each. A zone whose file is
// damaged is ICU's own zone of that name, or none. Identifiers without a file
// are not kept, so outside text cannot grow the table.
std::shared_ptr<const icu::TimeZone> systemZone(std::string_view identifier) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const icu::TimeZone>, std::less<>> built;
    std::lock_guard lock(mutex);
    if (auto found = built.find(identifier); found != built.end()) return found->second;

    const auto bytes = TzDatabase::read(identifier);
    if (!bytes) return nullptr;
    std::shared_ptr<const icu::TimeZone> zone;
    try {
        zone = RuleBasedZone::build(std::string(identifier), TzFile::parse(*bytes));
    } catch (const std::exception&) {
        zone = icuZone(identifier);
    }
    built.emplace(std::string(identifier), zone);
    return zone;
}

}  // namespace

TimeZone::Impl::Impl(std::unique_ptr<icu::TimeZone> z) : zone(std::move(z)) {
    transitions = dynamic_cast<const icu::BasicTimeZone*>(zone.get());
    icu::UnicodeString id;
    zone->getID(id);
    identifier = IcuText::fromIcu(id);
}

TimeZone::Offset TimeZone::Impl::offsetAt(double icuMs) const {
    std::lock_guard lock(mutex_);
    if (icuMs >= periodStart_ && icuMs < periodEnd_) return periodOffset_;

    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0;
    int32_t dst = 0;
    zone->getOffset(icuMs, false, raw, dst, status);
    if (U_FAILURE(status)) return Offset{};
    const Offset offset{int64_t{raw} + dst, dst != 0};

    double start = -std::numeric_limits<double>::infinity();
    double end = std::numeric_limits<double>::infinity();
    if (transitions) {
        icu::TimeZoneTransition transition;
        if (transitions->getPreviousTransition(icuMs, true, transition)) start = transition.getTime();
        if (transitions->getNextTransition(icuMs, false, transition)) end = transition.getTime();
    } else {
        start = end = icuMs;  // nothing to cache
    }
    if (start <= icuMs && icuMs < end) {
        periodStart_ = start;
        periodEnd_ = end;
        periodOffset_ = offset;
    }
    return offset;
}

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
    std::unique_ptr<icu::TimeZone> zone;
    if (auto built = systemZone(identifier)) zone.reset(built->clone());
    else zone = icuZone(identifier);
    if (!zone) return std::nullopt;
    return TimeZone(std::make_shared<Impl>(std::move(zone)));
}

TimeZone TimeZone::current() {
    if (auto identifier = TzDatabase::currentIdentifier()) {
        if (auto zone = named(*identifier)) return *zone;
    }
    std::unique_ptr<icu::TimeZone> detected(icu::TimeZone::detectHostTimeZone());
    if (detected && isKnown(*detected)) {
        icu::UnicodeString id;
        if (auto zone = named(IcuText::fromIcu(detected->getID(id)))) return *zone;
    }
    return *named("UTC");
}

TimeZone TimeZone::namedOrCurrent(std::string_view identifier) {
    if (auto zone = named(identifier)) return *zone;
    return current();
}

const std::string& TimeZone::identifier() const { return impl_->identifier; }

TimeZone::Offset TimeZone::offsetAt(Date date) const { return impl_->offsetAt(icuMilliseconds(date)); }

std::optional<Date> TimeZone::nextTransition(Date after) const {
    if (!impl_->transitions) return std::nullopt;
    icu::TimeZoneTransition transition;
    if (!impl_->transitions->getNextTransition(icuMilliseconds(after), false, transition)) return std::nullopt;
    return Date::fromUnixSeconds(transition.getTime() / 1000.0);
}

std::optional<std::string> TimeZone::localizedName(NameStyle style, const Locale& locale, Date at) const {
    const auto* names = zoneNames(locale);
    if (!names) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString canonical;
    icu::TimeZone::getCanonicalID(IcuText::toIcu(impl_->identifier), canonical, status);
    if (U_FAILURE(status)) return std::nullopt;
    icu::UnicodeString name;
    const UTimeZoneNameType type = style == NameStyle::generic  ? UTZNM_LONG_GENERIC
                                   : style == NameStyle::daylight ? UTZNM_LONG_DAYLIGHT
                                                                  : UTZNM_LONG_STANDARD;
    names->getDisplayName(canonical, type, icuMilliseconds(at), name);
    if (name.isBogus() || name.isEmpty()) return std::nullopt;
    return IcuText::fromIcu(name);
}

std::optional<std::string> TimeZone::abbreviation(Date at) const {
    if (!impl_->transitions || !dynamic_cast<const RuleBasedZone*>(impl_->transitions)) return std::nullopt;
    const icu::TimeZoneRule* rule = nullptr;
    icu::TimeZoneTransition transition;
    if (impl_->transitions->getPreviousTransition(icuMilliseconds(at), true, transition)) {
        rule = transition.getTo();
    } else {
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
    if (!icuHasNames(impl_->identifier)) return std::nullopt;
    auto* names = genericNames(locale);
    if (!names) return std::nullopt;
    icu::UnicodeString name;
    UTimeZoneFormatTimeType type = UTZFMT_TIME_TYPE_UNKNOWN;
    {
        std::lock_guard lock(names->mutex);
        names->format->format(UTZFMT_STYLE_GENERIC_LONG, *impl_->zone, icu::Calendar::getNow(), name, &type);
        // As TimeZone::getDisplayName does when the fallback it found is daylight time.
        if (type == UTZFMT_TIME_TYPE_DAYLIGHT) {
            UErrorCode status = U_ZERO_ERROR;
            names->format->formatOffsetLocalizedGMT(impl_->zone->getRawOffset(), name, status);
        }
    }
    if (name.isBogus() || name.isEmpty()) return std::nullopt;
    return IcuText::fromIcu(name);
}

}  // namespace quirewell
