// Pictures of each step of the tour over its sample, light and dark, in the
// three interface languages, under build/snapshots/tour/ for people to look
// at; every card shown on the way holds its whole text.

#include <QLabel>

#include <gtest/gtest.h>

#include <cstdlib>

#include "Quirewell/shared/Translations.h"
#include "Quirewell/sheets/ExportSheet.h"
#include "Quirewell/shared/Appearance.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/TourTestSupport.h"
#include "Quirewell/tests/support/WindowTestSupport.h"
#include "Quirewell/tour/CoachCard.h"
#include "Quirewell/tour/TourPagesView.h"
#include "Quirewell/window/MainWindow.h"

namespace quirewell {
namespace {

using Step = Tour::Step;
using test::waitUntil;

// Grabs the widget and checks that the cards shown in it are not cut.
void picture(QWidget& widget, const QString& name) {
    // Lets pending layout and paint events run first; heights read earlier could be stale.
    test::spin(80);
    for (auto* card : widget.findChildren<CoachCard*>()) {
        // The window also holds the cards of other steps, hidden; their sizes say nothing about
        // this picture.
        if (!card->isVisible()) continue;
        QLabel* text = card->textLabel();
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << name.toStdString() << ": "
                                                                        << text->text().toStdString();
        // The label can have its full height and still be clipped by its card, so the card is
        // measured as well.
        EXPECT_GE(card->height(), card->sizeHint().height()) << name.toStdString();
    }
    test::snapshot(widget, "tour/" + name);
}

// Null while no sheet is visible, so the test can wait on it before it dereferences the result.
ExportSheet* openSheet(QWidget& window) {
    for (auto* sheet : window.findChildren<ExportSheet*>())
        if (sheet->isVisible()) return sheet;
    return nullptr;
}

// Six rounds, three languages in two schemes, with seven pictures each. A name joins step, scheme
// and language, as in 1-sample-light-en, so no round overwrites another's pictures.
TEST(TourSnapshots, EveryStepInBothSchemesAndThreeLanguages) {
    auto main = test::mainModel(test::sampleLibrary());
    AppModel::Services refusing;
    refusing.store = std::make_shared<test::RefusingAccess>(test::RefusingAccess::How::noAccess);
    test::TempDir temporary("quirewell-tour-snapshots");
    const struct {
        const char* language;
        const char* locale;
    } cases[] = {{"en", "en_US.UTF-8"}, {"es", "es_ES.UTF-8"}, {"pt", "pt_BR.UTF-8"}};
    for (const auto& c : cases) {
        ::setenv("LC_ALL", c.locale, 1);
        // Language and scheme are set before the round's windows are built, so the widgets are
        // made with them already in force.
        Translations::use(c.language);
        refusing.language = c.language;
        for (Appearance::Scheme scheme : {Appearance::Scheme::light, Appearance::Scheme::dark}) {
            Appearance::shared().apply(scheme);
            const QString suffix =
                QString("-%1-%2").arg(scheme == Appearance::Scheme::light ? "light" : "dark", c.language);
            SCOPED_TRACE(suffix.toStdString());
            // The model is given its language when it is made, so each round needs a new one.
            main = test::mainModel(test::sampleLibrary(), {.language = c.language});
            Tour tour(nullptr, test::tourServices(temporary.path()));
            MainWindow window(*main, tour);
            window.resize(1100, 720);
            window.show();
            tour.start();
            ASSERT_TRUE(test::sampleShown(tour));
            test::spin(300);
            picture(window, "1-sample" + suffix);
            tour.next();
            picture(window, "2-pane" + suffix);
            // The pane's picture has to be taken before this, because the pane's card hides while
            // the sheet is open.
            tour.sample()->setShowExport(true);
            ASSERT_TRUE(waitUntil([&] { return openSheet(window) != nullptr; }));
            test::spin(500);
            picture(*openSheet(window), "2-sheet" + suffix);
            // Called on the tour directly, with the sheet still open; this moves the tour on to
            // the pages step.
            tour.export_(ExportLayout::book, std::nullopt, std::nullopt);
            ASSERT_TRUE(test::pagesShown(tour));
            picture(window, "3-book" + suffix);
            tour.show(ExportLayout::record);
            // The record layout has not been made in this round, so it needs its own wait.
            ASSERT_TRUE(test::pagesShown(tour));
            picture(window, "3-record" + suffix);
            tour.next();
            ASSERT_EQ(tour.step(), Step::yours);
            test::spin(300);
            picture(window, "4-browser" + suffix);
            tour.end();

            // The last step has two forms. After the one over the conversations, a second window
            // over a model without access shows the other; its tour goes straight to that step and
            // loads no sample.
            auto locked = test::mainModel(test::sampleLibrary(), refusing);
            Tour last(nullptr, test::tourServices(temporary.path()));
            MainWindow access(*locked, last);
            access.resize(1000, 760);
            access.show();
            last.setStep(Step::yours);
            test::spin(200);
            picture(access, "4-access" + suffix);
            last.end();
            main = test::mainModel(test::sampleLibrary(), {.language = c.language});
        }
    }
    ::unsetenv("LC_ALL");
    // Language and scheme hold for the whole program. The last round leaves Portuguese and dark,
    // which later tests in the same program would inherit.
    Translations::use("en");
    Appearance::shared().apply(Appearance::Scheme::light);
}

}  // namespace
}  // namespace quirewell
