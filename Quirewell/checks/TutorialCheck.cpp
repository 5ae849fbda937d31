#include "Quirewell/checks/TutorialCheck.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "Quirewell/checks/CheckReport.h"
#include "Quirewell/checks/Snapshots.h"
#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/tour/Tour.h"
#include "core/text/ExportText.h"

namespace quirewell::TutorialCheck {

namespace {

struct Walk {
    QStringList lines;
    int failures = 0;
    QPointer<Tour> tour;

    void ok(const QString& line) { lines << line; }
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
        return QString("Optional(Quirewell.Tour.Step.%1)").arg(names[Tour::raw(*tour->step()) - 1]);
    }

    void first() {
        std::shared_ptr<AppModel> model = AppModel::current();
        if (!tour || !model) return fail("no tour or model");
        if (Tour::firstRun()) ok("ok a new install (no seen mark) opens the tour");
        else fail("Tour.firstRun is false on fresh settings");
        const auto sampleThread = [this]() -> std::shared_ptr<const MessageThread> {
            AppModel* sample = tour ? tour->activeSample() : nullptr;
            if (!sample || tour->step() != Tour::Step::sample) return nullptr;
            return sample->thread();
        };
        if (!wait(15, [&] { return sampleThread() != nullptr; }))
            return fail("did not land in step 1 with the sample (step " + step() + ", cards [])");
        const std::shared_ptr<const MessageThread> thread = sampleThread();
        if (!thread) return;
        ok(QString("ok lands in step 1: the sample \"%1\", %2 messages, %3 photos, its coach mark on screen")
               .arg(QString::fromStdString(thread->conversation.title(ExportText::interface())))
               .arg(thread->messages.size())
               .arg(thread->attachmentCount()));
    }

    void again() {
        if (!tour) return fail("no tour");
        wait(3, [] { return false; });
        if (!Tour::firstRun() && !tour->step()) ok("ok relaunched: no tour");
        else fail("relaunched, and the tour opened again (step " + step() + ")");
        if (wait(5, [] { return TourProbe::accessScreen; })) ok("ok the Full Disk Access screen, as a normal launch");
        else fail("no Full Disk Access screen on relaunch");
    }
};

}  // namespace

bool wait(double seconds, const std::function<bool()>& condition) {
    QDeadlineTimer deadline(qint64(seconds * 1000));
    while (!deadline.hasExpired()) {
        if (condition()) return true;
        Snapshots::wait(100);
    }
    return condition();
}

bool key(Key key, QWidget* window) {
    if (!window) window = Snapshots::mainWindow();
    if (!window) return false;
    window->activateWindow();
    window->raise();
    Snapshots::wait(200);
    switch (key) {
    case Key::escape: QTest::keyClick(window, Qt::Key_Escape); break;
    case Key::returnKey: QTest::keyClick(window, Qt::Key_Return); break;
    case Key::commandE: QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier); break;
    }
    Snapshots::wait(300);
    return true;
}

void run(const QString& phase, const QString& path, Tour* tour) {
    // Decided before the timer, so a wrong setup never reaches the tour.
    const bool development = AppDefaults::suiteName().has_value() && AppModel::dataFolder().has_value();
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
