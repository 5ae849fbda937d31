#pragma once
// The product's and the maker's web pages.

#include <QString>
#include <QUrl>

namespace quirewell::Site {

// The named page of the product's site in the interface language ("en", "es"
// or "pt"): Spanish under "/es", Portuguese under "/pt-br", where "help" is
// named "support".
QUrl page(const QString& name, const QString& language);
QUrl page(const QString& name);  // in the interface language

// The maker's support page.
QUrl supportUrl();
QString productHost();

}  // namespace quirewell::Site
