// The date-range button follows the app's appearance when it changes at run
// time: its face and its calendar symbol are drawn from the palette of the
// moment, not the one it was built under; and only the title's own arrow shows
// that it opens a menu.

#include <QApplication>
#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

#include "Quirewell/detail/RangeMenu.h"
#include "Quirewell/shared/Appearance.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/WindowTestSupport.h"

namespace quirewell {
namespace {

// The mean lightness (0–255) of the pixels in the rectangle.
double lightness(const QImage& image, const QRect& area) {
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x, ++count) sum += QColor(image.pixel(x, y)).lightness();
    return count ? sum / count : 0;
}

TEST(RangeMenu, FaceAndSymbolFollowTheAppearanceSwitchedAfterItWasBuilt) {
    Appearance::shared().start();
    Appearance::shared().apply(Appearance::Scheme::light);
    std::shared_ptr<AppModel> model = test::mainModel(test::sampleLibrary());
    QWidget holder;
    auto* menu = new RangeMenu(*model, &holder);
    holder.resize(menu->sizeHint() + QSize(8, 8));
    menu->move(4, 4);
    holder.show();
    test::spin(100);

    for (const Appearance::Scheme scheme : {Appearance::Scheme::dark, Appearance::Scheme::light}) {
        SCOPED_TRACE(scheme == Appearance::Scheme::dark ? "dark" : "light");
        Appearance::shared().apply(scheme);
        test::spin(100);
        const QImage picture = menu->grab().toImage();
        test::snapshot(*menu, scheme == Appearance::Scheme::dark ? "range-menu-dark" : "range-menu-light");
        const double button = Appearance::palette(scheme).color(QPalette::Button).lightness();
        const bool dark = scheme == Appearance::Scheme::dark;
        // The face: a strip inside the frame, right of the symbol, left of the title.
        const int symbol = menu->iconSize().width();
        const QRect face(picture.width() - 6, 4, 2, picture.height() - 8);
        EXPECT_LT(std::abs(lightness(picture, face) - button), 40) << "the face is the palette's button shade";
        // The symbol: its area stands out from the face towards the text colour.
        const QRect icon(4, (picture.height() - symbol) / 2, symbol, symbol);
        const double contrast = lightness(picture, icon) - lightness(picture, face);
        if (dark) EXPECT_GT(contrast, 8) << "a light symbol on the dark face";
        else EXPECT_LT(contrast, -8) << "a dark symbol on the light face";
        // The title ends in its own arrow; the style's small one in the corner is not drawn.
        const QRect corner(picture.width() - 8, picture.height() - 7, 5, 4);
        EXPECT_LT(std::abs(lightness(picture, corner) - lightness(picture, face)), 10) << "no menu indicator";
    }
    Appearance::shared().apply(Appearance::Scheme::light);
}

}  // namespace
}  // namespace quirewell
