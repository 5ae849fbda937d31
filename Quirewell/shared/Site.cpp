/*
 * Builds web page addresses from the product host, a language prefix and a page name; the
 * one-argument page() uses the installed interface language.
 */
#include "Quirewell/shared/Site.h"

#include "Quirewell/shared/Translations.h"
#include "core/text/ExportText.h"

namespace quirewell::Site {

QString productHost() { return QString::fromUtf8(ExportText::site.data(), int(ExportText::site.size())); }

QUrl page(const QString& name, const QString& language) {
    QString prefix;
    if (language == "es") prefix = "/es";
    if (language == "pt") prefix = "/pt-br";
    // Only the prefixed languages rename the page: "help" in "pt" leads to /pt-br/support, in "en"
    // to /help.
    const QString pageName = !prefix.isEmpty() && name == "help" ? QStringLiteral("support") : name;
    return QUrl("https://" + productHost() + prefix + "/" + pageName);
}

QUrl page(const QString& name) { return page(name, Translations::language()); }

QUrl supportUrl() { return QUrl("https://morrowfen.com/support"); }

}  // namespace quirewell::Site
