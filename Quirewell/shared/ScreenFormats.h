#pragma once
// The date and number texts of the screen, in the interface's locale and the
// system's time zone (never the export zone). Formatters are made once per
// language and reused: nothing is created while painting.

#include <QString>
#include <optional>

#include "core/base/Date.h"
#include "core/intl/Locale.h"
#include "core/tz/DateFormatter.h"

namespace quirewell {

class ScreenFormats {
public:
    // The formats for the installed interface language.
    static const ScreenFormats& current();

    // A row's date: the time today, "Yesterday", the weekday within a week,
    // else the numeric date; `now` is the reference.
    QString shortDate(Date date, Date now) const;
    QString longDateShortTime(Date date) const;  // tooltips
    QString longDate(Date date) const;
    QString abbreviatedDate(Date date) const;    // the history footer and banner
    QString mediumDate(Date date) const;
    // From one date to the other in the interval format of the medium style
    // ("Nov 5 – 27, 2023"), in the order given.
    QString mediumSpan(Date from, Date to) const;
    // The ICU pattern of mediumDate ("MMM d, y") and the locale of every text.
    const std::string& mediumPattern() const { return medium_.pattern(); }
    const Locale& locale() const { return locale_; }
    QString integer(int64_t value) const;
    // The transcript's separators ("Tue, Mar 5, 2024", "3:42 PM") and a
    // message's exact time ("Tuesday, March 5, 2024 at 3:42:10 PM").
    QString weekdayDate(Date date) const;
    QString shortTime(Date date) const;
    QString fullDateTime(Date date) const;

    explicit ScreenFormats(const Locale& locale);

private:
    Locale locale_;
    DateFormatter time_;
    DateFormatter weekday_;
    DateFormatter numeric_;
    DateFormatter longDateTime_;
    DateFormatter longDate_;
    DateFormatter abbreviated_;
    DateFormatter medium_;
    DateFormatter weekdayDate_;
    DateFormatter fullDateTime_;
    DateIntervalFormatter mediumSpans_;
};

}  // namespace quirewell
