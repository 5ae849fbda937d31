#pragma once
// Time zones with the rules of the system's tz database (/usr/share/zoneinfo),
// handed to ICU so its formatters and calendars use them; names still come from
// ICU's locale data. ICU's own zone data stands in only for an identifier the
// system has no file for, or whose file is damaged.
//
// A TimeZone is a cheap value; copies share one ICU zone and one cache of the
// offset period last asked for. Every member is safe to call from any thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Date.h"

namespace quirewell {

class Locale;

class TimeZone {
public:
    // The zone the system's database (or else ICU) knows by this identifier;
    // absent for an unknown identifier. Each zone is built once and kept.
    static std::optional<TimeZone> named(std::string_view identifier);
    // Whether named() gives a zone; ICU's list of zones answers most without
    // building them, so checking a whole table of identifiers is cheap.
    static bool isKnown(std::string_view identifier);
    // The system's current zone (TZ, then /etc/localtime, then ICU's detection),
    // read on every call; UTC when none of them names a zone.
    static TimeZone current();
    // The named zone, or the current one when the identifier names no zone.
    static TimeZone namedOrCurrent(std::string_view identifier);

    const std::string& identifier() const;

    struct Offset {
        int64_t milliseconds = 0;  // east of GMT, daylight saving included
        bool daylight = false;
    };
    Offset offsetAt(Date date) const;
    int64_t secondsFromGMT(Date date) const { return offsetAt(date).milliseconds / 1000; }
    bool isDaylightSavingTime(Date date) const { return offsetAt(date).daylight; }

    // The zone's next transition strictly after the date; absent when there is none.
    std::optional<Date> nextTransition(Date after) const;

    // The generic long name ("Eastern Time") in the locale; absent when ICU has no
    // names for the zone (a zone newer than ICU's data).
    std::optional<std::string> genericName(const Locale& locale) const;

    // A localized name of the zone in one style, at a date, from ICU's zone and
    // metazone names alone ("Central European Summer Time"; "Japan Time" in the
    // generic style, even where the zone keeps standard time all year); absent
    // when ICU has none, never a made-up GMT text.
    enum class NameStyle { generic, standard, daylight };
    // Loads ICU's names of every zone in the locale in one pass, for a caller
    // about to ask for hundreds: one at a time, each is read from ICU's data
    // under a lock all threads share. Names given are the same either way.
    static void loadAllNames(const Locale& locale);
    std::optional<std::string> localizedName(NameStyle style, const Locale& locale, Date at) const;
    // The same names for several styles, in their order, from one lookup.
    std::vector<std::optional<std::string>> localizedNames(const std::vector<NameStyle>& styles, const Locale& locale,
                                                           Date at) const;

    // The abbreviation the tz database gives the local time in force ("CEST",
    // "+0530"); absent when the zone's rules carry none.
    std::optional<std::string> abbreviation(Date at) const;

    bool operator==(const TimeZone& other) const { return identifier() == other.identifier(); }

    struct Impl;
    const Impl& impl() const { return *impl_; }

private:
    explicit TimeZone(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<Impl> impl_;
};

}  // namespace quirewell
