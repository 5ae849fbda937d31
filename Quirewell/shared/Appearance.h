#pragma once
// Appearance: the app's Fusion style with a light and a dark palette, and the
// colour tokens the views paint with. The scheme can change at run time, so
// views look colours up when they paint and drop painted caches on `changed`.

#include <QColor>
#include <QObject>
#include <QPalette>

namespace quirewell {

class Appearance : public QObject {
    Q_OBJECT
public:
    enum class Scheme { light, dark };

    // Colours the palette has no role for.
    enum class Token {
        windowBackground,
        secondaryText,
        tertiaryText,
        accent,
        orange,
        red,
        separator,
        stepsBox,        // the filled box behind the access steps
        orangeBanner,    // the tinted background of warning banners
        avatarTop,
        avatarBottom,
        avatarRing,
        searchHighlight,
        rowSelection,
        rowSelectionText,
    };

    static Appearance& shared();

    // Fusion and the palette of the desktop's preferred scheme.
    void start();
    void apply(Scheme scheme);
    Scheme scheme() const { return scheme_; }

    static QColor color(Token token);
    static QPalette palette(Scheme scheme);

    // The desktop portal's colour-scheme setting; light when no portal answers.
    static Scheme desktopPreference();

signals:
    void changed();

private:
    Scheme scheme_ = Scheme::light;
};

}  // namespace quirewell
