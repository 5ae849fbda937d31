#pragma once
// Icons for the system symbols the views name, mapped once to freedesktop
// icon names and drawn from the installed icon theme.

#include <QIcon>
#include <QString>

namespace quirewell::Icons {

// The theme icon for a symbol name ("calendar", "xmark", ...); a null icon
// for a symbol without a mapping.
QIcon symbol(const QString& symbolName);
// The freedesktop name a symbol maps to; empty when it has none.
QString themeName(const QString& symbolName);

// Chooses the light or dark variant of the icon theme.
void useScheme(bool dark);

}  // namespace quirewell::Icons
