/*
 * Walks the tour through key presses and the menu, and records each finding as an ok or FAIL line.
 * run judges the set-up, then a zero timer hands a Walk to first, for fresh settings, or again,
 * for a relaunch. again expects the seen mark that first leaves behind, so the two phases run in
 * that order over the same settings. The waits run nested event loops, so the app keeps working
 * between the checks. CheckReport::finish gets the lines and whether anything failed.
 */
#include "Quirewell/checks/TutorialCheck.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "Quirewell/checks/CheckReport.h"
#include "Quirewell/checks/MenuTree.h"
#include "Quirewell/checks/Snapshots.h"
#include "Quirewell/checks/StateText.h"
#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/StoreSettingsAccess.h"
#include "Quirewell/tour/Tour.h"
#include "core/settings/FirstRun.h"
#include "core/text/ExportText.h"

namespace quirewell::TutorialCheck {

namespace {

using Kind = AppModel::State::Kind;

// Used in failure texts to show which coach marks were up instead: cards 1 and 2-sheet give ["1",
// "2-sheet"], no cards give [].
QString cardSet() {
    QStringList names;
    for (const std::string& card : TourProbe::cards()) names << StateText::quoted(QString::fromStdString(card));
    return "[" + names.join(", ") + "]";
}

// The state of one run. The tour is held weakly, so it may go away during any wait; that is why
// the helpers and the wait conditions test it before use.
struct Walk {
    QStringList lines;
    int failures = 0;
    QPointer<Tour> tour;

    void ok(const QString& line) { lines << line; }
    // Returns nothing, so that "return fail(…)" records a failure and leaves the walk in one
    // statement. Without the return, the walk goes on after the FAIL line.
    void fail(const QString& text) {
        lines << "FAIL " + text;
        ++failures;
    }

    void press(Key pressed, QWidget* window = nullptr) {
        if (!key(pressed, window)) fail("no window for a key press");
    }

    QString step() const {
        if (!tour || !tour->step()) return "nil";
        static const char* names[] = {"sample", "export", "pages", "yours"};
        // Raw step values start at 1, so step 3 reads names[2], "pages". A new step needs its name
        // here at the matching place, or the index runs past the array.
        return QString("Optional(Quirewell.Tour.Step.%1)").arg(names[Tour::raw(*tour->step()) - 1]);
    }

    bool stepIs(Tour::Step wanted) const { return tour && tour->step() == wanted; }
    int pageCount() const { return tour ? int(tour->pages().size()) : 0; }
    std::shared_ptr<const MessageThread> sampleThread() const {
        AppModel* sample = tour ? tour->sample() : nullptr;
        return sample ? sample->thread() : nullptr;
    }

    // A: step 1 over the sample, its card up.
    bool stepOneUp() const { return stepIs(Tour::Step::sample) && sampleThread() && TourProbe::shows("1"); }

    void first() {
        std::shared_ptr<AppModel> model = AppModel::current();
        if (!tour || !model) return fail("no tour or model");
        if (Tour::firstRun()) ok("ok a new install (no seen mark) opens the tour");
        else fail("Tour.firstRun is false on fresh settings");

        if (!wait(15, [this] { return stepOneUp(); }))
            return fail("did not land in step 1 with the sample (step " + step() + ", cards " + cardSet() + ")");
        landed();

        // The result of the wait is not used: a model still loading after 5 s falls into the
        // failure below, which names its state.
        wait(5, [&] { return model->state().kind != Kind::loading; });
        if (model->state().kind == Kind::noAccess)
            ok("ok meanwhile this (synthetic) Mac's Messages can't be read: the normal first screen is Full Disk "
               "Access");
        else fail("expected no access on the locked fixture, got " + StateText::of(model->state()));
        if (TourProbe::accessScreen) fail("the Full Disk Access screen is up under the tour");

        press(Key::escape);
        // A tour that was destroyed does not count as ended; it must still exist and have no step.
        if (!wait(5, [this] { return tour && !tour->step(); }))
            return fail("Skip Tour (Esc) did not end the tour (step " + step() + ")");
        ok("ok Skip Tour (Esc) ends it");
        if (wait(5, [] { return TourProbe::accessScreen && TourProbe::cards().empty(); }))
            ok("ok the normal first screen (Full Disk Access) appears, no coach mark");
        else fail("no Full Disk Access screen after Skip (cards " + cardSet() + ")");
        seenMark();

        if (!MenuTree::choose("Quirewell Tour", MenuTree::mainMenu())) return fail("no Help › Quirewell Tour");
        // The same test as for the first landing, now with the seen mark set: a replay from the
        // menu must work regardless of the mark.
        if (!wait(15, [this] { return stepOneUp(); }))
            return fail("Help › Quirewell Tour did not replay it (cards " + cardSet() + ")");
        ok("ok Help › Quirewell Tour replays it");

        press(Key::returnKey);
        // Both are tested because the step is the tour's state, while the card shows that its
        // coach mark reached the screen.
        if (!wait(5, [this] { return stepIs(Tour::Step::export_) && TourProbe::shows("2"); }))
            return fail("Next (Return) did not show step 2 (cards " + cardSet() + ")");
        ok("ok Next (Return): step 2 points at Export");

        press(Key::commandE);
        if (!wait(5, [] { return Snapshots::sheetOf(Snapshots::mainWindow()) && TourProbe::shows("2-sheet"); })) {
            // The state of the menu item helps to tell a disabled command from a key press that
            // did not arrive. An item that is not found is also reported as disabled.
            const QAction* item = MenuTree::find("Export…", MenuTree::mainMenu());
            return fail("⌘E (File › Export…) opened no export window with its coach mark (cards " + cardSet() +
                        ", menu item " + (item && item->isEnabled() ? "enabled" : "disabled") + ")");
        }
        ok("ok ⌘E (File › Export…) opens the export window with its coach mark");

        // bookPages has already recorded its own failure, so nothing is added here.
        if (!bookPages()) return;
        tour->show(ExportLayout::record);
        if (!wait(20, [this] { return tour && tour->shown() == ExportLayout::record && pageCount() > 0; }))
            return fail("Record did not show its pages");
        ok(QString("ok Record: %1 pages").arg(pageCount()));

        press(Key::returnKey);
        if (!wait(5, [this] {
                return stepIs(Tour::Step::yours) && TourProbe::shows("4") && TourProbe::accessScreen;
            }))
            return fail("Next did not show step 4 on the Full Disk Access screen (cards " + cardSet() + ")");
        ok("ok step 4: back on the Full Disk Access screen with the last line");

        press(Key::escape);
        if (!wait(5, [this] { return tour && !tour->step() && TourProbe::cards().empty(); }))
            return fail("Got it (Esc) did not end the tour");
        ok("ok Got it (Esc) ends it");
        // By now both Book and Record have been shown, so a layout stored by the tour would be in
        // the settings.
        if (AppDefaults::store().contains("lastLayout")) fail("the tour's export changed the remembered layout");
        else ok("ok the tour remembered nothing (no last layout)");
    }

    void landed() {
        const std::shared_ptr<const MessageThread> thread = sampleThread();
        ok(QString("ok lands in step 1: the sample \"%1\", %2 messages, %3 photos, its coach mark on screen")
               .arg(thread ? QString::fromStdString(thread->conversation.title(tour->sample()->words())) : QString())
               .arg(thread ? thread->messages.size() : 0)
               .arg(thread ? thread->attachmentCount() : 0));
    }

    void seenMark() {
        StoreSettingsAccess settings(AppDefaults::store());
        // Tests the stored mark and also the decision made from it, so a mark that is written but
        // not honoured fails too.
        if (settings.boolean(std::string(FirstRun::tourSeenKey)) == true && !FirstRun::shouldShowTour(settings))
            ok("ok the seen mark is set");
        else fail("no seen mark after the tour");
    }

    // Return in the export sheet (or the main window without one) hands the
    // choice to the tour, which shows the Book's pages.
    bool bookPages() {
        // Without a sheet, sheetOf gives null and key falls back to the main window.
        press(Key::returnKey, Snapshots::sheetOf(Snapshots::mainWindow()));
        if (!wait(20, [this] { return stepIs(Tour::Step::pages) && pageCount() > 0 && TourProbe::shows("3"); })) {
            fail(QString("Export… (Return) did not show the pages (step %1, %2 pages)").arg(step()).arg(pageCount()));
            return false;
        }
        // front is valid here: the wait has just seen at least one page, and no event has run
        // since.
        const QImage& first = tour->pages().front().image;
        const QString size = QString("%1×%2 px").arg(first.width()).arg(first.height());
        if (tour->shown() == ExportLayout::book)
            ok(QString("ok step 3: the Book PDF, %1 pages on screen (%2 each)").arg(pageCount()).arg(size));
        else fail("step 3 opened on " + QString::fromUtf8(tour->shown().raw()));
        // A wrong layout or a single page is recorded, but the walk goes on, since the Record step
        // only needs the tour on its pages.
        if (pageCount() < 2) fail(QString("only %1 Book page").arg(pageCount()));
        else ok("ok the Book has a cover and pages");
        return true;
    }

    void again() {
        if (!tour) return fail("no tour");
        // The condition is never true, so this is a plain pause of 3 s. That a tour does not open
        // can only be judged after it has had time to.
        wait(3, [] { return false; });
        if (!Tour::firstRun() && !tour->step() && TourProbe::cards().empty()) ok("ok relaunched: no tour");
        else fail("relaunched, and the tour opened again (step " + step() + ")");
        if (wait(5, [] { return TourProbe::accessScreen; })) ok("ok the Full Disk Access screen, as a normal launch");
        else fail("no Full Disk Access screen on relaunch");
    }
};

}  // namespace

// Ends as soon as the condition holds, testing about every 0.1 s. The last test after the deadline
// counts a condition that came true during the final pause, and means that even 0 seconds tests
// once.
bool wait(double seconds, const std::function<bool()>& condition) {
    QDeadlineTimer deadline(qint64(seconds * 1000));
    while (!deadline.hasExpired()) {
        if (condition()) return true;
        Snapshots::wait(100);
    }
    return condition();
}

namespace {

// A press and a release sent to the window; a press sent this way is offered
// to the window's shortcuts first, as a typed one is.
void type(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(window, &release);
}

}  // namespace

// The window is activated first and given 200 ms, because shortcuts depend on the active window;
// the 300 ms afterwards let the app react. True means only that the press was sent, not that
// anything handled it, so callers check the effect.
bool key(Key key, QWidget* window) {
    if (!window) window = Snapshots::mainWindow();
    if (!window) return false;
    window->activateWindow();
    window->raise();
    Snapshots::wait(200);
    switch (key) {
    case Key::escape: type(window, Qt::Key_Escape, {}, "\x1b"); break;
    case Key::returnKey: type(window, Qt::Key_Return, {}, "\r"); break;
    // On macOS Qt reports the Command key as ControlModifier by default, so this is ⌘E there.
    case Key::commandE: type(window, Qt::Key_E, Qt::ControlModifier, {}); break;
    }
    Snapshots::wait(300);
    return true;
}

void run(const QString& phase, const QString& path, Tour* tour) {
    // Decided before the timer, so a wrong setup never reaches the tour.
    const bool development = AppDefaults::suiteName().has_value() && AppModel::dataFolder().has_value();
    // The tour is captured weakly: if it is gone when the timer fires, the walk reports that there
    // is no tour. An unknown phase or a wrong set-up still reaches finish, so a report is made for
    // those as well.
    QTimer::singleShot(0, qApp, [phase, path, development, tour = QPointer<Tour>(tour)] {
        Walk walk;
        walk.tour = tour;
        if (!development)
            walk.fail("run with QUIREWELL_DEFAULTS=quirewell-… and QUIREWELL_DATA_DIR (a synthetic Mac), never on "
                      "real settings");
        else if (phase == "first") walk.first();
        else if (phase == "again") walk.again();
        else walk.fail("phase " + phase + ": first or again");
        CheckReport::finish(path, walk.lines, walk.failures > 0);
    });
}

}  // namespace quirewell::TutorialCheck
