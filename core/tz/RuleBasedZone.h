#pragma once
// Private to core/tz: a zone of the system's tz database handed to ICU,
// so every ICU formatter, calendar and interval formatter uses its rules.
//
// The zone is built once as an icu::RuleBasedTimeZone: an initial rule, one
// time-array rule per local time type and, for instants after the last
// transition, the file's footer as a pair of annual rules. ICU copies zones
// freely (every formatter and calendar clones its own), and a copied
// RuleBasedTimeZone rebuilds its whole transition table; a RuleBasedZone's
// copies share one completed, immutable zone and answer every question from it.
// It is a RuleBasedTimeZone itself (left empty) because ICU looks at the
// concrete type before it asks a zone for its transitions: to choose between
// generic and standard names, and to resolve wall times in calendars.

#include <exception>
#include <memory>
#include <string>

#include <unicode/basictz.h>
#include <unicode/rbtz.h>

namespace quirewell {

struct TzFile;

class RuleBasedZone final : public icu::RuleBasedTimeZone {
public:
    struct Failure : std::exception {
        explicit Failure(std::string d) : detail(std::move(d)) {}
        std::string detail;
        const char* what() const noexcept override { return detail.c_str(); }
    };

    // Throws Failure (or the footer's TzRule::Failure) when the file's rules cannot be expressed.
    static std::unique_ptr<RuleBasedZone> build(const std::string& identifier, const TzFile& file);

    RuleBasedZone* clone() const override { return new RuleBasedZone(*this); }
    bool operator==(const icu::TimeZone& other) const override;
    bool operator!=(const icu::TimeZone& other) const override { return !operator==(other); }

    int32_t getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t dayOfWeek, int32_t millis,
                      UErrorCode& status) const override;
    int32_t getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t dayOfWeek, int32_t millis,
                      int32_t monthLength, UErrorCode& status) const override;
    void getOffset(UDate date, UBool local, int32_t& rawOffset, int32_t& dstOffset,
                   UErrorCode& status) const override;
    void getOffsetFromLocal(UDate date, UTimeZoneLocalOption nonExistingTimeOpt,
                            UTimeZoneLocalOption duplicatedTimeOpt, int32_t& rawOffset, int32_t& dstOffset,
                            UErrorCode& status) const override;
    void setRawOffset(int32_t) override {}  // the rules are fixed
    int32_t getRawOffset() const override { return rules_->getRawOffset(); }
    UBool useDaylightTime() const override { return rules_->useDaylightTime(); }
    UBool inDaylightTime(UDate date, UErrorCode& status) const override;
    UBool hasSameRules(const icu::TimeZone& other) const override;

    UBool getNextTransition(UDate base, UBool inclusive, icu::TimeZoneTransition& result) const override;
    UBool getPreviousTransition(UDate base, UBool inclusive, icu::TimeZoneTransition& result) const override;
    int32_t countTransitionRules(UErrorCode& status) const override;
    void getTimeZoneRules(const icu::InitialTimeZoneRule*& initial, const icu::TimeZoneRule* trsrules[],
                          int32_t& trscount, UErrorCode& status) const override;

    static UClassID getStaticClassID();
    UClassID getDynamicClassID() const override { return getStaticClassID(); }

private:
    RuleBasedZone(const icu::UnicodeString& id, std::shared_ptr<const icu::RuleBasedTimeZone> rules);
    RuleBasedZone(const RuleBasedZone&) = default;

    std::shared_ptr<const icu::RuleBasedTimeZone> rules_;
};

}  // namespace quirewell
