/*
 * Turns symbol names into icons in two steps: the table gives a freedesktop name, and QIcon looks
 * that name up in the current theme. useScheme() picks the theme. Both it and symbol() first make
 * sure the search paths are set, so either may be called first.
 */
#include "Quirewell/shared/Icons.h"

#include <QHash>
#include <QStringList>

namespace quirewell::Icons {

namespace {

const QHash<QString, QString>& names() {
    // Symbols may share a theme name: the plain and the filled exclamation triangle both give
    // dialog-warning.
    static const QHash<QString, QString> table{
        {"exclamationmark.triangle", "dialog-warning"},
        {"message", "mail-message"},
        {"bubble.left.and.bubble.right", "dialog-messages"},
        {"calendar", "view-calendar"},
        {"square.and.arrow.up", "document-export"},
        {"xmark", "window-close"},
        {"clock.badge.questionmark", "clock"},
        {"person.fill", "user-identity"},
        {"person.2.fill", "group"},
        {"externaldrive.badge.exclamationmark", "drive-harddisk"},
        {"magnifyingglass", "edit-find"},
        {"folder", "folder-open"},
        {"doc.text.magnifyingglass", "document-preview"},
        {"app", "internet-mail"},
        {"chevron.up", "go-up"},
        {"chevron.down", "go-down"},
        {"arrowshape.turn.up.left", "mail-reply-sender"},
        {"icloud", "cloud-download"},
        {"waveform", "audio-x-generic"},
        {"doc", "text-x-generic"},
        {"doc.on.doc", "edit-copy"},
        {"checkmark.circle.fill", "emblem-ok-symbolic"},
        {"checkmark.seal.fill", "emblem-ok-symbolic"},
        {"xmark.octagon.fill", "dialog-error"},
        {"exclamationmark.triangle.fill", "dialog-warning"},
        {"list.bullet.rectangle.portrait", "view-list-details"},
        {"book.closed", "bookmarks"},
        {"doc.richtext", "application-pdf"},
        {"globe", "text-html"},
        {"tablecells", "text-csv"},
        {"nosign", "action-unavailable-symbolic"},
    };
    return table;
}

void addSearchPaths() {
    // The paths and the fallback are global to the application, so one run serves all later calls.
    static bool done = false;
    if (done) return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    // Added behind the paths Qt already has, which keep their precedence, and only where absent.
    for (const QString& path : {QStringLiteral("/usr/share/icons"), QStringLiteral("/usr/local/share/icons")})
        if (!paths.contains(path)) paths << path;
    QIcon::setThemeSearchPaths(paths);
    // The fallback is searched for icons that the chosen theme lacks.
    QIcon::setFallbackThemeName("hicolor");
}

}  // namespace

QString themeName(const QString& symbolName) { return names().value(symbolName); }

QIcon symbol(const QString& symbolName) {
    addSearchPaths();
    const QString name = themeName(symbolName);
    // An unmapped symbol has an empty name, and there is nothing to look up in the theme.
    if (name.isEmpty()) return {};
    return QIcon::fromTheme(name);
}

void useScheme(bool dark) {
    addSearchPaths();
    QIcon::setThemeName(dark ? "breeze-dark" : "breeze");
}

}  // namespace quirewell::Icons
