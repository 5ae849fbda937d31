#pragma once
// The interface's translations: English texts are the keys; Spanish and
// Brazilian Portuguese catalogs are built into the program and chosen by the
// system locale, or by hand for pictures and tests.

#include <QString>

namespace quirewell::Translations {

// Installs the catalog of the environment's interface language.
void installForSystem();
// Installs "en", "es" or "pt" (anything else is English); widgets built
// afterwards use it, shown ones get a LanguageChange event.
void use(const QString& language);
// "en", "es" or "pt": the language installed last.
QString language();

}  // namespace quirewell::Translations
