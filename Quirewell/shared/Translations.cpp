/*
 * Switches the interface language by swapping two translators, one for the app's texts and one for
 * Qt's own. use() takes the old ones out, records the language, then loads and installs the new;
 * language() reads that record.
 */
#include "Quirewell/shared/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "core/text/InterfaceStrings.h"

namespace quirewell::Translations {

namespace {

QString& current() {
    static QString language = "en";
    return language;
}

QTranslator& appCatalog() {
    // Allocated once and not deleted, so no destructor runs on it during static teardown at exit.
    static QTranslator* translator = new QTranslator;
    return *translator;
}

QTranslator& qtCatalog() {
    static QTranslator* translator = new QTranslator;
    return *translator;
}

QString catalogSuffix(const QString& language) { return language == "pt" ? QStringLiteral("pt_BR") : language; }

}  // namespace

void installForSystem() { use(QString::fromStdString(InterfaceStrings::preferredLocalization())); }

void use(const QString& language) {
    QCoreApplication::removeTranslator(&appCatalog());
    QCoreApplication::removeTranslator(&qtCatalog());
    current() = (language == "es" || language == "pt") ? language : QStringLiteral("en");
    // English texts are the keys themselves, so with both translators removed there is nothing to
    // load.
    if (current() == "en") return;
    // The suffix comes from current(), so the language must be recorded before this: "pt" loads
    // the pt_BR catalog. A failed load leaves the source texts showing.
    if (appCatalog().load(":/i18n/quirewell_" + catalogSuffix(current())))
        QCoreApplication::installTranslator(&appCatalog());
    // Qt's own words (standard buttons, dialogs) in the same language.
    if (qtCatalog().load("qtbase_" + catalogSuffix(current()), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtCatalog());
}

QString language() { return current(); }

}  // namespace quirewell::Translations
