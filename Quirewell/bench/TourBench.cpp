// bench-tour: the guided tour from its start, over the real sample writer and
// the real renders. Each run prints the time from start() to the sample shown
// (its model ready with the thread open), from export to the book's pages and
// from the switch to the record's pages, the pages rasterised of each layout
// and their PDF's page count, the renders started (a cached layout adds none),
// and the longest the main thread went without handling its timer.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bin/bench-tour [RUNS]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/tour/Tour.h"

using namespace quirewell;

namespace {

// Runs the event loop until the condition holds; the longest gap between two
// ticks of a 2 ms timer meanwhile goes into `stall`.
double waitFor(const std::function<bool()>& condition, double& stall) {
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticker;
    ticker.setInterval(2);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        stall = std::max(stall, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    ticker.start();
    while (!condition()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (clock.elapsed() > 120'000) {
            std::fprintf(stderr, "bench-tour: gave up waiting\n");
            std::exit(1);
        }
    }
    return clock.nsecsElapsed() / 1e6;
}

bool sampleShown(const Tour& tour) {
    const AppModel* sample = tour.sample();
    return sample && sample->state().kind == AppModel::State::Kind::ready && sample->thread() &&
           !sample->threadLoading();
}

bool pagesReady(const Tour& tour) { return !tour.pages().empty() || tour.shownFailed(); }

void run(int number) {
    Tour tour;
    double stall = 0;
    tour.start();
    const double toSample = waitFor([&] { return sampleShown(tour); }, stall);
    tour.export_(ExportLayout::book, std::nullopt, std::nullopt);
    const double toBook = waitFor([&] { return pagesReady(tour); }, stall);
    const size_t bookPages = tour.pages().size();
    const int bookCount = tour.pageCount();
    tour.show(ExportLayout::record);
    const double toRecord = waitFor([&] { return pagesReady(tour); }, stall);
    const size_t recordPages = tour.pages().size();
    const int recordCount = tour.pageCount();
    tour.show(ExportLayout::book);
    tour.show(ExportLayout::record);
    std::printf("run %d: start to sample shown %.0f ms; export to book pages %.0f ms (%zu of %d pages); "
                "record pages %.0f ms (%zu of %d pages); renders started %d after switching back and forth; "
                "longest main-thread stall %.1f ms\n",
                number, toSample, toBook, bookPages, bookCount, toRecord, recordPages, recordCount,
                tour.rendersStarted(), stall);
    tour.end();
}

}  // namespace

int main(int argc, char** argv) {
    // The tour marks itself seen: in settings of the benchmark's own, never the user's.
    const QString home = QDir::temp().filePath("quirewell-bench-tour-settings");
    qputenv("XDG_CONFIG_HOME", home.toUtf8());
    qputenv("QUIREWELL_DEFAULTS", "quirewell-bench-tour");
    qputenv("QUIREWELL_DEFAULTS_FRESH", "1");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    for (int number = 1; number <= runs; ++number) run(number);
    QDir(home).removeRecursively();
    return 0;
}
