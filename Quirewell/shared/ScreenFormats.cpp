/*
 * Turns dates and numbers into screen texts for one locale. current() picks the instance for the
 * interface language, building it on first use from the locale localeFor() chooses. Each text
 * method then hands its value to a formatter prepared in the constructor and converts the UTF-8
 * result; shortDate() first picks a formatter by the distance in calendar days.
 */
#include "Quirewell/shared/ScreenFormats.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>
#include <exception>
#include <map>
#include <memory>

#include "Quirewell/shared/Translations.h"
#include "Quirewell/shared/PlainText.h"
#include "core/tz/TimeZone.h"

namespace quirewell {

namespace {

// The current locale when it speaks the interface's language, else that
// language. The C locale is no one's: its numbers have no grouping.
Locale localeFor(const QString& language) {
    Locale current = Locale::current();
    const std::string code = language.toStdString();
    // Keeps the user's regional habits where they fit: en_GB stays with an English interface,
    // while de_DE gives way to en_US.
    if (current.languageCode().value_or("en") == code && current.identifier() != "en_US_POSIX") return current;
    if (code == "pt") return Locale("pt_BR");
    if (code == "es") return Locale("es_ES");
    return Locale("en_US");
}

QDate localDay(Date date) {
    // floor rather than truncation keeps times before 1970 on the right day: -0.5 becomes -1, the
    // second before midnight UTC, not 0.
    return QDateTime::fromSecsSinceEpoch(qint64(std::floor(date.unixSeconds())), QTimeZone::systemTimeZone()).date();
}

}  // namespace

ScreenFormats::ScreenFormats(const Locale& locale)
    : locale_(locale),
      time_(locale, TimeZone::current(), "jmm"),
      weekday_(locale, TimeZone::current(), "EEEE"),
      numeric_(locale, TimeZone::current(), "yMd"),
      longDateTime_(locale, TimeZone::current(), "yMMMMdjmm"),
      longDate_(locale, TimeZone::current(), "yMMMMd"),
      abbreviated_(locale, TimeZone::current(), "yMMMd"),
      medium_(locale, TimeZone::current(), "yMMMd"),
      weekdayDate_(locale, TimeZone::current(), "yMMMEd"),
      fullDateTime_(locale, TimeZone::current(), "yMMMMEEEEdjmmss"),
      mediumSpans_(locale, TimeZone::current(), DateIntervalFormatter::Style::medium) {}

const ScreenFormats& ScreenFormats::current() {
    static std::map<QString, std::unique_ptr<ScreenFormats>> made;
    const QString language = Translations::language();
    // The reference is to the map's own entry, so filling it stores the instance. Entries are not
    // removed, so returned references stay valid after a language switch.
    auto& slot = made[language];
    if (!slot) slot = std::make_unique<ScreenFormats>(localeFor(language));
    return *slot;
}

QString ScreenFormats::shortDate(Date date, Date now) const {
    // Calendar days are compared, not elapsed hours: 23:50 seen at 00:10 is already "Yesterday".
    // Six days back still gives a weekday; seven would repeat today's name, so the numeric date
    // takes over.
    const qint64 days = localDay(date).daysTo(localDay(now));
    if (days == 0) return PlainText::fromUtf8(time_.string(date));
    // The context is part of the catalog key; changing it would lose the translation.
    if (days == 1) return QCoreApplication::translate("ConversationRow", "Yesterday");
    if (days < 7) return PlainText::fromUtf8(weekday_.string(date));
    return PlainText::fromUtf8(numeric_.string(date));
}

QString ScreenFormats::longDateShortTime(Date date) const { return PlainText::fromUtf8(longDateTime_.string(date)); }
QString ScreenFormats::longDate(Date date) const { return PlainText::fromUtf8(longDate_.string(date)); }
QString ScreenFormats::abbreviatedDate(Date date) const { return PlainText::fromUtf8(abbreviated_.string(date)); }
QString ScreenFormats::mediumDate(Date date) const { return PlainText::fromUtf8(medium_.string(date)); }
QString ScreenFormats::weekdayDate(Date date) const { return PlainText::fromUtf8(weekdayDate_.string(date)); }
QString ScreenFormats::shortTime(Date date) const { return PlainText::fromUtf8(time_.string(date)); }
QString ScreenFormats::fullDateTime(Date date) const { return PlainText::fromUtf8(fullDateTime_.string(date)); }
QString ScreenFormats::mediumSpan(Date from, Date to) const {
    try {
        return PlainText::fromUtf8(mediumSpans_.string(from, to));
    } catch (const std::exception&) {
        // When the interval formatter throws, the span is joined by hand, and two dates with the
        // same text collapse into one.
        const QString a = mediumDate(from), b = mediumDate(to);
        return a == b ? a : a + QStringLiteral(" – ") + b;
    }
}
QString ScreenFormats::integer(int64_t value) const { return PlainText::fromUtf8(locale_.integer(value)); }

}  // namespace quirewell
