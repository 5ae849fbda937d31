// Pictures of the settings window (with the crash-report switch the app adds), and of it with the time-zone picker open on
// a query, light and dark, in the three interface languages, saved under
// build/snapshots/settings/ for people to look at.

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

#include "Quirewell/shared/Translations.h"
#include "Quirewell/crash/CrashReportSwitch.h"
#include "Quirewell/model/SettingsStore.h"
#include "Quirewell/settings/SettingsWindow.h"
#include "Quirewell/settings/ZoneList.h"
#include "Quirewell/settings/ZonePicker.h"
#include "Quirewell/settings/ZoneSearchField.h"
#include "Quirewell/shared/Appearance.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "core/tests/support/TestSupport.h"
#include "core/text/ExportText.h"

namespace quirewell {
namespace {

// The window with its popup drawn where it stands on the screen.
QImage withPopup(QWidget& window, QWidget& popup) {
    // Both rectangles are taken in screen coordinates, so one union covers them and a widget's
    // place in the image is its screen corner minus the union's corner. With the window at (100,
    // 100) and a popup at (150, 300), the union starts at (100, 100) and the popup lands at (50,
    // 200).
    const QRect windowRect(window.mapToGlobal(QPoint(0, 0)), window.size());
    const QRect popupRect(popup.mapToGlobal(QPoint(0, 0)), popup.size());
    const QRect all = windowRect.united(popupRect);
    // The image has twice as many pixels each way, and the ratio of 2 lets the painter go on in
    // window units: a union of 500 by 400 becomes 1000 by 800 pixels.
    QImage image(all.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The window goes first, so the popup covers it where the two overlap.
    painter.drawPixmap(windowRect.topLeft() - all.topLeft(), window.grab());
    painter.drawPixmap(popupRect.topLeft() - all.topLeft(), popup.grab());
    return image;
}

TEST(SettingsSnapshots, WindowAndPickerInBothSchemesAndThreeLanguages) {
    // Copied into a string at once, because the setenv calls in the loop may invalidate what
    // getenv returned.
    const char* saved = std::getenv("LC_ALL");
    const std::string previous = saved ? saved : "";
    const struct {
        const char* language;
        const char* locale;
        const char* query;
        const char* zone;
    } cases[] = {{"en", "en_US.UTF-8", "new", "America/Indiana/Knox"},
                 {"es", "es_ES.UTF-8", "nueva", "Europe/Madrid"},
                 {"pt", "pt_BR.UTF-8", "são", ""}};
    const QString folder = QString(QUIREWELL_BINARY_DIR) + "/snapshots/settings/";
    QDir().mkpath(folder);
    for (const auto& c : cases) {
        ::setenv("LC_ALL", c.locale, 1);
        Translations::use(c.language);
        for (Appearance::Scheme scheme : {Appearance::Scheme::light, Appearance::Scheme::dark}) {
            Appearance::shared().apply(scheme);
            const QString suffix =
                QString("%1-%2").arg(c.language, scheme == Appearance::Scheme::dark ? "dark" : "light");
            test::TempDir settings("quirewell-settings-snapshot");
            SettingsStore store(QString::fromStdString((settings / "settings.ini").string()));
            // Both values are stored before the window is built. The empty zone of the Portuguese
            // case means this computer's zone, and the stored name keeps showing the window from
            // filling in the account's name.
            store.setValue("timeZone", c.zone);
            store.setValue("meName", "Ana Lima");
            SettingsWindow window(store, ExportText::interfaceLocale(c.language, Locale::current()), {});
            window.addPrivacyRow(new CrashReportSwitch);  // as the app's window has it
            window.move(100, 100);
            window.show();
            test::spin(50);
            EXPECT_TRUE(window.grab().save(folder + "window-" + suffix + ".png"));

            window.zonePicker()->open();
            ZoneList* list = window.zonePicker()->list();
            ASSERT_TRUE(list);
            ASSERT_TRUE(test::waitUntil([&] { return !list->rows().empty(); }));
            list->field()->insert(QString::fromUtf8(c.query));
            test::spin(50);
            // window() gives the top-level widget that holds the list, so the picture takes in the
            // whole popup and not just the rows.
            EXPECT_TRUE(withPopup(window, *list->window()).save(folder + "picker-" + suffix + ".png"));
            window.zonePicker()->close();
        }
    }
    ::setenv("LC_ALL", previous.c_str(), 1);
    // Language and scheme are shared by the whole process; the last pass leaves Portuguese and
    // dark behind, which later tests would inherit.
    Translations::use("en");
    Appearance::shared().apply(Appearance::Scheme::light);
}

}  // namespace
}  // namespace quirewell
