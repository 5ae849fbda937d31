#pragma once
// Date formatting over ICU: a pattern derived from a skeleton ("yMMMMd") by the
// locale's date-time pattern generator, applied in a time zone; and date
// intervals in the locale's long or medium date style.
//
// ICU's own formatter costs microseconds per date, so the common Gregorian
// patterns (numeric fields, month and weekday names, the day period) are
// formatted here from ICU's symbols, and a formatter proves on creation that it
// gives ICU's exact texts before using that path; any other pattern, and any date
// outside the years 1583 to 9999, goes through ICU itself.
//
// Copies share their state; a formatter may be used from several threads.

#include <memory>
#include <string>
#include <string_view>

#include "core/base/Date.h"
#include "core/intl/Locale.h"
#include "core/tz/TimeZone.h"

namespace quirewell {

class DateFormatter {
public:
    DateFormatter(const Locale& locale, const TimeZone& zone, std::string_view skeleton);

    std::string string(Date date) const;
    // The same text, always made by ICU's own formatter.
    std::string referenceString(Date date) const;

    const std::string& pattern() const;
    const Locale& locale() const;
    const TimeZone& timeZone() const;
    bool usesFastPath() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

class DateIntervalFormatter {
public:
    enum class Style { long_, medium };
    // The date style without a time: the locale's pattern of that style as a skeleton.
    DateIntervalFormatter(const Locale& locale, const TimeZone& zone, Style style = Style::long_);

    std::string string(Date from, Date to) const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace quirewell
