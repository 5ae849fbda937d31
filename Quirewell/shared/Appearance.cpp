/*
 * Holds the current scheme and turns it into a palette, an icon theme and token colours. start()
 * sets the style and applies the desktop's preference; apply() can be called again later with
 * another scheme. palette() and color() both draw on colorsOf(), so widgets and hand-painted views
 * share one set of values. color() reads the scheme of the shared instance, so a change there
 * reaches each later lookup.
 */
#include "Quirewell/shared/Appearance.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QIcon>
#include <QStyleFactory>

#include "Quirewell/shared/Icons.h"

namespace quirewell {

namespace {

// Filled by position in colorsOf(), so a new field or a changed order must be matched in both of
// its lists.
struct Colors {
    QColor window, base, alternateBase, text, secondary, tertiary, button, accent, highlightedText,
        separator, tooltip;
};

Colors colorsOf(Appearance::Scheme scheme) {
    if (scheme == Appearance::Scheme::dark)
        return {QColor(0x1e, 0x1e, 0x20), QColor(0x26, 0x26, 0x28), QColor(0x2c, 0x2c, 0x2f),
                QColor(0xec, 0xec, 0xee), QColor(0xa0, 0xa0, 0xa6), QColor(0x78, 0x78, 0x7e),
                QColor(0x36, 0x36, 0x39), QColor(0x2f, 0x86, 0xf6), QColor(Qt::white),
                QColor(0x3c, 0x3c, 0x40), QColor(0x30, 0x30, 0x33)};
    return {QColor(0xf4, 0xf4, 0xf5), QColor(Qt::white), QColor(0xf7, 0xf7, 0xf8),
            QColor(0x1d, 0x1d, 0x1f), QColor(0x6e, 0x6e, 0x73), QColor(0x9a, 0x9a, 0x9f),
            QColor(0xfb, 0xfb, 0xfc), QColor(0x00, 0x6c, 0xe0), QColor(Qt::white),
            QColor(0xd6, 0xd6, 0xda), QColor(0xff, 0xff, 0xe8)};
}

}  // namespace

Appearance& Appearance::shared() {
    // Created on first use and never deleted, so it is not torn down with the static objects at
    // exit.
    static Appearance* instance = new Appearance;
    return *instance;
}

void Appearance::start() {
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    apply(desktopPreference());
}

// The order matters: the scheme is stored and the icon theme and palette are set before changed()
// goes out, so listeners that call color() get the new values. The signal goes out even when the
// scheme is the same as before.
void Appearance::apply(Scheme scheme) {
    scheme_ = scheme;
    Icons::useScheme(scheme == Scheme::dark);
    QApplication::setPalette(palette(scheme));
    emit changed();
}

QPalette Appearance::palette(Scheme scheme) {
    const Colors c = colorsOf(scheme);
    QPalette p;
    // Disabled widgets get tertiary text and a separator-coloured highlight; Active and Inactive
    // get the same colours, so a window keeps its look when it loses the focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        p.setColor(group, QPalette::Window, c.window);
        p.setColor(group, QPalette::WindowText, disabled ? c.tertiary : c.text);
        p.setColor(group, QPalette::Base, c.base);
        p.setColor(group, QPalette::AlternateBase, c.alternateBase);
        p.setColor(group, QPalette::Text, disabled ? c.tertiary : c.text);
        p.setColor(group, QPalette::PlaceholderText, c.tertiary);
        p.setColor(group, QPalette::Button, c.button);
        p.setColor(group, QPalette::ButtonText, disabled ? c.tertiary : c.text);
        p.setColor(group, QPalette::BrightText, Qt::white);
        p.setColor(group, QPalette::Highlight, disabled ? c.separator : c.accent);
        p.setColor(group, QPalette::HighlightedText, c.highlightedText);
        p.setColor(group, QPalette::Link, c.accent);
        p.setColor(group, QPalette::LinkVisited, c.accent);
        p.setColor(group, QPalette::ToolTipBase, c.tooltip);
        p.setColor(group, QPalette::ToolTipText, c.text);
        p.setColor(group, QPalette::Mid, c.separator);
        // The bevel shades are derived: lighter(110) multiplies the brightness by 1.1, and
        // darker(130) divides it by 1.3.
        p.setColor(group, QPalette::Midlight, c.separator.lighter(110));
        p.setColor(group, QPalette::Dark, c.separator.darker(130));
        p.setColor(group, QPalette::Light, scheme == Scheme::dark ? c.button.lighter(130) : QColor(Qt::white));
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0, 90));
    }
    return p;
}

QColor Appearance::color(Token token) {
    const bool dark = shared().scheme_ == Scheme::dark;
    const Colors c = colorsOf(shared().scheme_);
    switch (token) {
    case Token::windowBackground: return c.window;
    case Token::secondaryText: return c.secondary;
    case Token::tertiaryText: return c.tertiary;
    case Token::accent: return c.accent;
    case Token::orange: return dark ? QColor(0xff, 0x9f, 0x0a) : QColor(0xf5, 0x8a, 0x00);
    case Token::red: return dark ? QColor(0xff, 0x45, 0x3a) : QColor(0xd7, 0x26, 0x1e);
    case Token::separator: return c.separator;
    // Translucent, so what lies underneath shows through: alpha 18 of 255 is about 7%, and 13
    // about 5%.
    case Token::stepsBox: return dark ? QColor(0xff, 0xff, 0xff, 18) : QColor(0, 0, 0, 13);
    case Token::orangeBanner: return dark ? QColor(0xff, 0x9f, 0x0a, 30) : QColor(0xf5, 0x8a, 0x00, 28);
    case Token::avatarTop: return QColor::fromRgbF(0.66f, 0.66f, 0.66f);
    case Token::avatarBottom: return QColor::fromRgbF(0.52f, 0.52f, 0.52f);
    case Token::avatarRing: return c.window;
    case Token::searchHighlight: return c.text;
    case Token::rowSelection: return c.accent;
    case Token::rowSelectionText: return c.highlightedText;
    }
    // Each token returns above, so this serves only a value outside the enum. Without a default
    // case, compilers can warn about a token that is not handled.
    return c.text;
}

Appearance::Scheme Appearance::desktopPreference() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Only a running portal is asked: activating one could hold up the launch.
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered("org.freedesktop.portal.Desktop").value())
        return Scheme::light;
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop",
                                                       "/org/freedesktop/portal/desktop",
                                                       "org.freedesktop.portal.Settings", "Read");
    call << QString("org.freedesktop.appearance") << QString("color-scheme");
    // Blocks the caller for at most half a second; a timeout comes back as an error message and so
    // ends as light below.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return Scheme::light;
    // The value arrives as a variant inside a variant.
    QVariant value = reply.arguments().first();
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    // toUInt() gives 0 for a value that is no number, so that ends as light too, as do the
    // portal's 0 for no preference and 2 for light.
    return value.toUInt() == 1 ? Scheme::dark : Scheme::light;  // 1: prefers dark
}

}  // namespace quirewell
