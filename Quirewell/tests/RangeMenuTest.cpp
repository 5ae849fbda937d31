// The date-range button follows the app's appearance when it changes at run
// time: its face and its calendar symbol are drawn from the palette of the
// moment, not the one it was built under; and only the title's own arrow shows
// that it opens a menu. The custom dates read as the rest of the screen's
// dates do, in each interface language.

#include <QApplication>
#include <QDateEdit>
#include <QImage>
#include <QMenu>

#include <cstdlib>

#include <gtest/gtest.h>

#include "Quirewell/shared/Translations.h"
#include "Quirewell/detail/RangeMenu.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/shared/Popover.h"
#include "Quirewell/shared/ScreenFormats.h"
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

TEST(RangeMenu, CustomDatesShowInTheMediumStyleAndTheRangeNamesItsYearOnce) {
    const struct {
        const char* language;
        const char* locale;
        const char* november5;
    } cases[] = {{"en", "en_US.UTF-8", "Nov 5, 2023"}, {"es", "es_ES.UTF-8", "5 nov 2023"},
                 {"pt", "pt_BR.UTF-8", "5 de nov. de 2023"}};
    const Date start = Date::fromUnixSeconds(1'699'185'600);     // 2023-11-05 12:00 UTC
    const Date sameYear = Date::fromUnixSeconds(1'701'086'400);  // 2023-11-27
    const Date nextYear = Date::fromUnixSeconds(1'704'369'600);  // 2024-01-04
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ::setenv("LC_ALL", c.locale, 1);
        Translations::use(c.language);
        std::shared_ptr<AppModel> model = test::mainModel(test::sampleLibrary(), {.language = c.language});
        model->setCustomStart(start);
        model->setCustomEnd(sameYear);
        RangeMenu menu(*model);
        menu.openCustom();
        EXPECT_EQ(menu.fromPicker()->text(), QString::fromUtf8(c.november5));
        EXPECT_EQ(menu.fromPicker()->text(), ScreenFormats::current().mediumDate(start)) << "as every other date";
        EXPECT_EQ(menu.toPicker()->text(), ScreenFormats::current().mediumDate(sameYear));
        menu.showCustom();
        EXPECT_EQ(menu.text().count("2023"), 1) << menu.text().toStdString();
        EXPECT_FALSE(menu.text().contains(ScreenFormats::current().mediumDate(start))) << "one year, said once";
        model->setCustomEnd(nextYear);
        EXPECT_TRUE(menu.text().contains("2023") && menu.text().contains("2024")) << menu.text().toStdString();
        if (menu.customPopover()) menu.customPopover()->close();
    }
    Translations::use("en");
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
}

}  // namespace
}  // namespace quirewell
