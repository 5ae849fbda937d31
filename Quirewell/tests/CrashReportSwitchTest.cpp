// The settings window's crash-report switch: its start value, what turning it
// on and off stores, its texts in three languages, and its pictures.

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "Quirewell/shared/Translations.h"
#include "Quirewell/crash/CrashReportSwitch.h"
#include "Quirewell/model/SettingsStore.h"
#include "Quirewell/settings/SettingsWindow.h"
#include "Quirewell/shared/Appearance.h"
#include "Quirewell/tests/support/WindowTestSupport.h"
#include "core/tests/support/TestSupport.h"
#include "core/text/ExportText.h"
#include "Quirewell/crash-reports/HelpImprove.h"

namespace quirewell {
namespace {

// Drives the switch by clicking its checkbox and reads the outcome back through HelpImprove and
// the settings object the widget was given. The first test builds two switches over one
// MemorySettings, so the second has to show what the first stored. The other two go through the
// languages and colour schemes and take a snapshot of each pair, first in a plain frame, then in
// the real SettingsWindow. Language and scheme are shared by the process, so both tests end by
// restoring English and light.
TEST(CrashReportSwitch, TurnsTheOptInOnAndOff) {
    auto settings = std::make_shared<MemorySettings>();
    CrashReportSwitch off(settings);
    EXPECT_FALSE(off.toggle()->isChecked());

    off.toggle()->click();
    EXPECT_TRUE(HelpImprove::isOn(*settings));
    const double since = settings->number(HelpImprove::sinceKey).value_or(0);
    // A missing key reads as 0 and fails here; a Unix time in seconds taken from the running clock
    // is above this bound.
    EXPECT_GT(since, 1'700'000'000);
    // Planted by hand, since nothing is sent in this test. Without it, the last check would find
    // the key absent even if switching off left it alone.
    settings->setTexts(HelpImprove::sentKey, {"Quirewell-1.ips"});

    CrashReportSwitch on(settings);
    EXPECT_TRUE(on.toggle()->isChecked());
    on.toggle()->click();
    // Off has to remove both keys, not just empty them, which is why contains() is asked and not
    // the value.
    EXPECT_FALSE(HelpImprove::isOn(*settings));
    EXPECT_FALSE(settings->contains(HelpImprove::sinceKey));
    EXPECT_FALSE(settings->contains(HelpImprove::sentKey));
}

TEST(CrashReportSwitch, TextsInEachLanguageAndPictures) {
    const struct {
        const char* language;
        const char *title, *detailStart;
    } cases[] = {{"en", "Help improve Quirewell", "If Quirewell quits"},
                 {"es", "Ayuda a mejorar Quirewell", "Si Quirewell se cierra"},
                 {"pt", "Ajude a melhorar o Quirewell", "Se o Quirewell fechar"}};
    for (const auto& c : cases) {
        Translations::use(c.language);
        // Built after the language is set, so that its texts come from that catalog.
        CrashReportSwitch view(std::make_shared<MemorySettings>());
        EXPECT_EQ(view.toggle()->text(), c.title);
        EXPECT_TRUE(view.toggle()->toolTip().contains("quirewell.app")) << c.language;
        EXPECT_TRUE(view.detail()->text().startsWith(c.detailStart)) << c.language;
        // A QLabel left at its default guesses whether a text is markup; plain text shows a
        // translation just as it is written.
        EXPECT_EQ(view.detail()->textFormat(), Qt::PlainText);
        for (Appearance::Scheme scheme : {Appearance::Scheme::light, Appearance::Scheme::dark}) {
            Appearance::shared().apply(scheme);
            QWidget frame;
            auto* layout = new QVBoxLayout(&frame);
            // The layout makes the frame the parent of the new widget, so the frame deletes it at
            // the end of each pass.
            layout->addWidget(new CrashReportSwitch(std::make_shared<MemorySettings>()));
            frame.setFixedWidth(480);
            frame.show();
            const char* schemeName = scheme == Appearance::Scheme::dark ? "dark" : "light";
            // The pair ends up in the name, as in "crash/switch-es-dark", so no picture overwrites
            // another.
            test::snapshot(frame, QString("crash/switch-%1-%2").arg(c.language, schemeName));
        }
    }
    Translations::use("en");
    Appearance::shared().apply(Appearance::Scheme::light);
}

TEST(CrashReportSwitch, SitsInTheSettingsWindowsPrivacySection) {
    test::TempDir folder("crash-switch-window");
    // The folder is declared before the store and so outlives it, and the user's own settings file
    // stays out of the test.
    SettingsStore store(QString::fromStdString((folder / "settings.ini").string()));
    for (const char* language : {"en", "es", "pt"}) {
        Translations::use(language);
        for (Appearance::Scheme scheme : {Appearance::Scheme::light, Appearance::Scheme::dark}) {
            Appearance::shared().apply(scheme);
            SettingsWindow window(store, ExportText::interfaceLocale(language, Locale::current()), {});
            auto* row = new CrashReportSwitch(std::make_shared<MemorySettings>());
            window.addPrivacyRow(row);
            window.show();
            // Asks for containment and not for a direct parent, so widgets in between don't
            // matter. isVisible() is true only once the ancestors are shown too, hence after
            // show().
            EXPECT_TRUE(window.privacySection()->parentWidget()->isAncestorOf(row));
            EXPECT_TRUE(row->isVisible());
            const char* schemeName = scheme == Appearance::Scheme::dark ? "dark" : "light";
            test::snapshot(window, QString("crash/settings-%1-%2").arg(language, schemeName));
        }
    }
    Translations::use("en");
    Appearance::shared().apply(Appearance::Scheme::light);
}

}  // namespace
}  // namespace quirewell
