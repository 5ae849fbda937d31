/*
 * Builds one ICU rule zone from a parsed tz file and then passes ICU's questions on to it. The
 * transitions become periods, each period's offset is split into a standard part and a saving, and
 * periods with the same local time are gathered into one time-array rule. The footer's annual
 * rules are added after those, and completing the zone comes last, since ICU answers nothing from
 * an incomplete one. After that the rules are const and shared by all copies, so the forwarding
 * methods need no lock.
 */
#include "core/tz/RuleBasedZone.h"

#include <map>
#include <tuple>
#include <vector>

#include <unicode/tzrule.h>

#include "core/base/CivilDate.h"
#include "core/intl/IcuText.h"
#include "core/tz/TzFile.h"
#include "core/tz/TzRule.h"

namespace quirewell {

namespace {

// Transitions outside about ±4,000 years of 1970 (the "big bang" entries some
// writers add) only set the time in force at the edges.
constexpr int64_t earliestTransition = -(int64_t{1} << 37);
// A transition later than this is dropped, so the period before it stays the last one and also
// sets the year the footer starts from.
constexpr int64_t latestTransition = int64_t{1} << 37;

// One stretch of local time: ICU wants the offset split into a standard part
// and a daylight saving.
struct Period {
    int64_t from = 0;  // seconds since 1970; unused for the initial period
    // Index into the file's types, which give the offset, the daylight flag and the abbreviation.
    uint8_t type = 0;
    // Seconds. Once the offsets are split, raw + save equals the file's offset for the period,
    // whichever way round the split went.
    int32_t raw = 0;
    int32_t save = 0;
};

// The first element is the initial period, so the result is never empty. It starts with type 0,
// and a transition that is too early replaces that type instead of adding a period.
std::vector<Period> periodsOf(const TzFile& file) {
    std::vector<Period> periods{Period{0, 0}};
    for (const auto& t : file.transitions) {
        if (t.at < earliestTransition) periods.front().type = t.type;
        else if (t.at <= latestTransition) periods.push_back({t.at, t.type});
    }
    return periods;
}

// A daylight period saves against the nearest standard period, earlier first.
// Where that saving comes out negative (winter time marked as daylight time),
// the stretches are turned round: the lower offset is standard time and the
// summer around it saves the difference.
void splitOffsets(std::vector<Period>& periods, const TzFile& file, std::optional<int32_t> footerStandard) {
    const auto offset = [&](size_t i) { return file.types[periods[i].type].utcOffset; };
    const auto daylight = [&](size_t i) { return file.types[periods[i].type].daylight; };
    const auto nearestStandard = [&](size_t i) -> std::optional<int32_t> {
        // Walks from i - 1 down to 0; for the initial period the body does not run.
        for (size_t j = i; j-- > 0;) {
            if (!daylight(j)) return offset(j);
        }
        for (size_t j = i + 1; j < periods.size(); ++j) {
            if (!daylight(j)) return offset(j);
        }
        // Reached when no period is standard time; the footer may still name a standard offset.
        return footerStandard;
    };

    std::vector<bool> negative(periods.size(), false);
    for (size_t i = 0; i < periods.size(); ++i) {
        periods[i].raw = offset(i);
        periods[i].save = 0;
        if (!daylight(i)) continue;
        const auto standard = nearestStandard(i);
        // With nothing to measure against, the whole offset stays in raw with no saving.
        if (!standard) continue;
        // A daylight offset of 7200 beside a standard one of 3600 gives raw 3600 and save 3600.
        const int32_t save = offset(i) - *standard;
        if (save > 0) {
            periods[i].raw = *standard;
            periods[i].save = save;
        } else if (save < 0) {
            // Only marked here: this pass resets raw and save of the period after i when it gets
            // there, so changing that neighbour now would be undone.
            negative[i] = true;
        }
    }
    // Example: winter marked as daylight at 0 between standard summers at 3600. The winter keeps
    // raw 0 and save 0, and each summer next to it becomes raw 0 and save 3600.
    for (size_t i = 0; i < periods.size(); ++i) {
        if (!negative[i]) continue;
        // For i = 0, i - 1 wraps round to the largest size_t, which the bounds check below skips.
        for (size_t j : {i - 1, i + 1}) {
            if (j >= periods.size() || daylight(j) || offset(j) <= offset(i)) continue;
            periods[j].raw = offset(i);
            periods[j].save = offset(j) - offset(i);
        }
    }
}

icu::UnicodeString ascii(const std::string& text) { return IcuText::toIcu(text); }

// The product fits int32_t up to 2,147,483 seconds, a little under 25 days.
constexpr int32_t ms(int32_t seconds) { return seconds * 1000; }

icu::DateTimeRule dateRule(const TzRule::Change& change) {
    const int32_t millis = ms(change.seconds);
    switch (change.form) {
        // ICU counts months from 0 and weekdays from 1 (Sunday), and takes -1 for the last week.
        // Month 3, week 5, weekday 0 becomes 2, -1, 1: the last Sunday in March.
        case TzRule::Change::Day::monthWeek:
            return icu::DateTimeRule(change.month - 1, change.week == 5 ? -1 : change.week, change.weekday + 1, millis,
                                     icu::DateTimeRule::WALL_TIME);
        case TzRule::Change::Day::julian: {
            // This form never counts 29 February, so February has 28 days here in all years. Day
            // 60 leaves 29 after January and 1 after February: 1 March. The day must be 1 to 365
            // to keep the walk inside the table.
            static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            int month = 0;
            int day = change.day;
            while (day > monthDays[month]) day -= monthDays[month++];
            return icu::DateTimeRule(month, day, millis, icu::DateTimeRule::WALL_TIME);
        }
        case TzRule::Change::Day::zeroBased:
            // Days before March fall on the same date every year; later ones move with leap days.
            if (change.day >= 59) throw RuleBasedZone::Failure("zero-based rule day after February");
            // Day 0 gives 1 January, day 31 gives 1 February (31 - 30) and day 58 gives 28
            // February.
            return icu::DateTimeRule(change.day < 31 ? 0 : 1, change.day < 31 ? change.day + 1 : change.day - 30,
                                     millis, icu::DateTimeRule::WALL_TIME);
    }
    throw RuleBasedZone::Failure("unknown rule day");
}

int yearOf(int64_t unixSeconds) {
    // Rounds down for times before 1970 too: -1 gives day -1, where plain division would give day
    // 0.
    const int64_t days = unixSeconds >= 0 ? unixSeconds / 86400 : -((-unixSeconds + 86399) / 86400);
    return static_cast<int>(civilFromDays(days).year);
}

// The footer's yearly changes, standard time first; none when the rule keeps one offset.
void addFooter(icu::RuleBasedTimeZone& zone, TzRule rule, int startYear) {
    // With one offset all year, the last period or the initial rule simply stays in force. ICU
    // wants open-ended annual rules as a pair, so none is added rather than one.
    if (!rule.daylight || rule.daylightAllYear()) return;
    // The same turn as in splitOffsets: the lower offset becomes standard time. The two change
    // dates swap along with the names, and as the rule is passed by value the caller's copy keeps
    // its order.
    if (rule.daylight->utcOffset < rule.standard.utcOffset) {
        std::swap(rule.standard, *rule.daylight);
        std::swap(rule.daylightStarts, rule.daylightEnds);
    }
    const int32_t save = rule.daylight->utcOffset - rule.standard.utcOffset;
    if (save == 0) return;
    UErrorCode status = U_ZERO_ERROR;
    zone.addTransitionRule(new icu::AnnualTimeZoneRule(ascii(rule.daylight->name), ms(rule.standard.utcOffset), ms(save),
                                                       dateRule(rule.daylightStarts), startYear,
                                                       icu::AnnualTimeZoneRule::MAX_YEAR),
                           status);
    zone.addTransitionRule(new icu::AnnualTimeZoneRule(ascii(rule.standard.name), ms(rule.standard.utcOffset), 0,
                                                       dateRule(rule.daylightEnds), startYear,
                                                       icu::AnnualTimeZoneRule::MAX_YEAR),
                           status);
    // One check covers both calls, because ICU calls do nothing once the status holds a failure.
    if (U_FAILURE(status)) throw RuleBasedZone::Failure(std::string("footer rules: ") + u_errorName(status));
}

}  // namespace

std::unique_ptr<RuleBasedZone> RuleBasedZone::build(const std::string& identifier, const TzFile& file) {
    std::optional<TzRule> footer;
    if (!file.footer.empty()) footer = TzRule::parse(file.footer);

    auto periods = periodsOf(file);
    // The footer is parsed before this because its standard offset is the last resort for a file
    // whose periods are all daylight time.
    splitOffsets(periods, file, footer ? std::optional<int32_t>(footer->standard.utcOffset) : std::nullopt);

    const icu::UnicodeString id = IcuText::toIcu(identifier);
    const Period& first = periods.front();
    auto zone = std::make_shared<icu::RuleBasedTimeZone>(
        id, new icu::InitialTimeZoneRule(ascii(file.types[first.type].abbreviation), ms(first.raw), ms(first.save)));

    // One time-array rule per distinct local time, holding every instant it begins.
    std::map<std::tuple<int32_t, int32_t, std::string>, std::vector<UDate>> starts;
    // Starts at 1, as period 0 is already the initial rule. The abbreviation is part of the key,
    // so two stretches with equal offsets but different names get separate rules.
    for (size_t i = 1; i < periods.size(); ++i) {
        const auto& p = periods[i];
        starts[{p.raw, p.save, file.types[p.type].abbreviation}].push_back(static_cast<UDate>(p.from) * 1000.0);
    }
    UErrorCode status = U_ZERO_ERROR;
    for (const auto& [key, times] : starts) {
        const auto& [raw, save, name] = key;
        // The zone adopts the rule, and the rule copies the times. They are UTC instants, so ICU
        // must not shift them by the offset in force before them.
        zone->addTransitionRule(new icu::TimeArrayTimeZoneRule(ascii(name), ms(raw), ms(save), times.data(),
                                                               static_cast<int32_t>(times.size()),
                                                               icu::DateTimeRule::UTC_TIME),
                                status);
    }
    if (U_FAILURE(status)) throw Failure(std::string("transition rules: ") + u_errorName(status));

    // The annual rules begin in the year of the last transition, so a change later in that same
    // year is not lost. A file without transitions uses 1900.
    if (footer) addFooter(*zone, *footer, periods.size() > 1 ? yearOf(periods.back().from) : 1900);
    // Builds the transition table; it has to follow the last added rule, and lookups fail without
    // it.
    zone->complete(status);
    if (U_FAILURE(status)) throw Failure(std::string("completing the zone: ") + u_errorName(status));
    return std::unique_ptr<RuleBasedZone>(new RuleBasedZone(id, std::move(zone)));
}

// The base class is initialised before rules_, so the raw offset is read before the pointer is
// moved from.
RuleBasedZone::RuleBasedZone(const icu::UnicodeString& id, std::shared_ptr<const icu::RuleBasedTimeZone> rules)
    : icu::RuleBasedTimeZone(id, new icu::InitialTimeZoneRule(id, rules->getRawOffset(), 0)), rules_(std::move(rules)) {}

UClassID RuleBasedZone::getStaticClassID() {
    // The variable's address is the ID; its value is never used.
    static char id = 0;
    return &id;
}

bool RuleBasedZone::operator==(const icu::TimeZone& other) const {
    if (this == &other) return true;
    // A zone of ICU's own classes is unequal even with the same identifier and rules.
    const auto* zone = dynamic_cast<const RuleBasedZone*>(&other);
    if (!zone) return false;
    icu::UnicodeString mine, theirs;
    // Copies of one zone share the pointer, which saves comparing the rules one by one.
    return getID(mine) == other.getID(theirs) && (zone->rules_ == rules_ || *zone->rules_ == *rules_);
}

// These overrides must all forward: the base class holds just a placeholder initial rule and would
// answer with its fixed offset.
int32_t RuleBasedZone::getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t dayOfWeek,
                                 int32_t millis, UErrorCode& status) const {
    return rules_->getOffset(era, year, month, day, dayOfWeek, millis, status);
}

int32_t RuleBasedZone::getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t dayOfWeek,
                                 int32_t millis, int32_t monthLength, UErrorCode& status) const {
    return rules_->getOffset(era, year, month, day, dayOfWeek, millis, monthLength, status);
}

void RuleBasedZone::getOffset(UDate date, UBool local, int32_t& rawOffset, int32_t& dstOffset,
                              UErrorCode& status) const {
    rules_->getOffset(date, local, rawOffset, dstOffset, status);
}

void RuleBasedZone::getOffsetFromLocal(UDate date, UTimeZoneLocalOption nonExistingTimeOpt,
                                       UTimeZoneLocalOption duplicatedTimeOpt, int32_t& rawOffset,
                                       int32_t& dstOffset, UErrorCode& status) const {
    rules_->getOffsetFromLocal(date, nonExistingTimeOpt, duplicatedTimeOpt, rawOffset, dstOffset, status);
}

UBool RuleBasedZone::inDaylightTime(UDate date, UErrorCode& status) const {
    return rules_->inDaylightTime(date, status);
}

UBool RuleBasedZone::hasSameRules(const icu::TimeZone& other) const {
    if (const auto* zone = dynamic_cast<const RuleBasedZone*>(&other)) {
        // The other zone's shared rules are compared, as its own base part does not hold them.
        // Identifiers play no part here, unlike in operator==.
        return zone->rules_ == rules_ || rules_->hasSameRules(*zone->rules_);
    }
    return rules_->hasSameRules(other);
}

UBool RuleBasedZone::getNextTransition(UDate base, UBool inclusive, icu::TimeZoneTransition& result) const {
    return rules_->getNextTransition(base, inclusive, result);
}

UBool RuleBasedZone::getPreviousTransition(UDate base, UBool inclusive, icu::TimeZoneTransition& result) const {
    return rules_->getPreviousTransition(base, inclusive, result);
}

int32_t RuleBasedZone::countTransitionRules(UErrorCode& status) const {
    return rules_->countTransitionRules(status);
}

// On entry trscount is the room in trsrules, on return the number filled in. The rules belong to
// the shared zone and stay valid while a copy of it lives.
void RuleBasedZone::getTimeZoneRules(const icu::InitialTimeZoneRule*& initial, const icu::TimeZoneRule* trsrules[],
                                     int32_t& trscount, UErrorCode& status) const {
    rules_->getTimeZoneRules(initial, trsrules, trscount, status);
}

}  // namespace quirewell
