/*
 * Asks Plurals with the interface's language, read anew on each call; a language that
 * ExportLanguage does not know is counted by the English rule. text() then fills in the number.
 */
#include "Quirewell/shared/Counted.h"

#include "Quirewell/shared/Translations.h"
#include "Quirewell/shared/ScreenFormats.h"
#include "core/text/Plurals.h"

namespace quirewell::Counted {

QString choose(int64_t n, const QString& one, const QString& other) {
    const auto language = ExportLanguage::fromRaw(Translations::language().toStdString()).value_or(ExportLanguage::en);
    return Plurals::singular(language, n) ? one : other;
}

QString text(int64_t n, const QString& one, const QString& other) {
    return choose(n, one, other).arg(ScreenFormats::current().integer(n));
}

}  // namespace quirewell::Counted
