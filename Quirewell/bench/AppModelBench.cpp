// bench-appmodel DIR (or QUIREWELL_BENCH_DATA=DIR): the model over a generated
// library (quirewell-dev sample library --out DIR --small --benchmark 500000).
// Prints the time from creation to ready and to the search index, keystroke to
// published hits, selecting the largest conversation to its rows, and the main
// thread's longest stall in each phase (a 1 ms timer's largest gap).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Quirewell/model/AppModel.h"

using namespace quirewell;

namespace {

// The largest gap between ticks of a 1 ms timer on the main thread.
class StallMeter {
public:
    StallMeter() {
        timer_.setInterval(1);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            // A tick right after construction or a reset has no predecessor and only sets the
            // starting point. Ticks at 10 ms and 52 ms count as a gap of 42 ms, which means the
            // main thread was held up for about that long.
            if (last_ >= 0) longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        clock_.start();
        timer_.start();
    }
    // The longest gap since the last reset, in ms, and starts again.
    double take() {
        const double ms = static_cast<double>(longest_) / 1e6;
        longest_ = 0;
        // Forgets the last tick as well, so time between this call and the next tick is not
        // charged to the new phase.
        last_ = -1;
        return ms;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = -1;
    qint64 longest_ = 0;
};

// Keeps the main thread's events running while it waits, so timers, signals and results queued
// from other threads still arrive. The condition is tested before the first pass, and the wait
// gives up with false after the given number of seconds.
bool waitUntil(const std::function<bool()>& condition, int seconds = 600) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > seconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double ms(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A folder on the command line wins over the environment variable.
    std::string folder = argc > 1 ? argv[1] : qEnvironmentVariable("QUIREWELL_BENCH_DATA").toStdString();
    if (folder.empty()) {
        std::fprintf(stderr, "usage: bench-appmodel DIR (or QUIREWELL_BENCH_DATA=DIR)\n");
        return 2;
    }
    // Made after the application object, which its timer needs, and before the model, so that
    // loading is measured too.
    StallMeter stalls;

    QElapsedTimer clock;
    clock.start();
    auto model = AppModel::makeSample(folder);
    if (!waitUntil([&] { return model->state().kind != AppModel::State::Kind::loading; })) return 1;
    const double ready = ms(clock);
    if (model->state().kind != AppModel::State::Kind::ready) {
        std::fprintf(stderr, "the library did not load\n");
        return 1;
    }
    std::printf("creation -> ready with %zu conversations: %.0f ms\n", model->conversations().size(), ready);
    // Both conditions are needed: indexing must have stopped and a search object must exist. The
    // time printed next still counts from creation, so it includes the time to ready.
    waitUntil([&] { return !model->indexingMessages() && model->librarySearch(); });
    std::printf("creation -> search index ready: %.0f ms\n", ms(clock));
    waitUntil([&] { return !model->threadLoading(); });
    std::printf("longest main-thread stall during load and index build: %.1f ms\n", stalls.take());

    // Keystroke by keystroke, each waited for.
    std::vector<double> keystrokes;
    for (const std::string word : {"deposit", "tonight", "the ", "summit"}) {
        // Each word starts from an empty search, so its first letter is timed as a fresh query and
        // not as an edit of the previous word.
        model->setSearch("");
        for (size_t length = 1; length <= word.size(); ++length) {
            bool published = false;
            // Connected before the search is set, so hits published during that very call are
            // noticed as well.
            auto connection = QObject::connect(model.get(), &AppModel::messageHitsChanged, [&] { published = true; });
            QElapsedTimer keystroke;
            keystroke.start();
            model->setSearch(word.substr(0, length));
            // A text that makes an empty query is neither waited for nor counted.
            const bool searched = !SearchQuery(model->search()).isEmpty();
            if (searched) waitUntil([&] { return published; });
            // The slot writes to a local variable by reference, so it has to be disconnected
            // before this pass ends.
            QObject::disconnect(connection);
            if (searched) keystrokes.push_back(ms(keystroke));
        }
    }
    // Sorting puts the slowest last and the median in the middle. With 24 timings, index 12 is
    // taken, the upper of the two middle values.
    std::sort(keystrokes.begin(), keystrokes.end());
    std::printf("keystroke -> published hits over %zu keystrokes: median %.1f ms, slowest %.1f ms\n",
                keystrokes.size(), keystrokes[keystrokes.size() / 2], keystrokes.back());

    // A burst typed 30 ms apart without waiting.
    stalls.take();
    model->setSearch("");
    for (const char* text : {"m", "me", "mee", "meet", "meeti", "meetin", "meeting"}) {
        model->setSearch(text);
        QElapsedTimer pause;
        pause.start();
        // Waits by running events rather than sleeping, so the meter keeps ticking and hits can
        // arrive between the keystrokes.
        waitUntil([&] { return pause.elapsed() >= 30; });
    }
    // A marker sent to the search queue after the last keystroke; the wait ends when it has run.
    // It is atomic because the queue may run it on another thread.
    std::atomic<bool> done{false};
    model->searchQueue().send([&] { done = true; });
    waitUntil([&] { return done.load(); });
    // Delivers what is still pending on the main thread before the meter is read, since a gap is
    // recorded only once the tick that ends it has been handled.
    QCoreApplication::processEvents();
    std::printf("longest main-thread stall during a search burst: %.1f ms\n", stalls.take());

    // The largest conversation.
    const auto largest = std::max_element(model->conversations().begin(), model->conversations().end(),
                                          [](const Conversation& a, const Conversation& b) {
                                              return a.messageCount < b.messageCount;
                                          });
    // Clears the search and lets the thread finish loading, so the selection below is timed from a
    // settled model.
    model->setSearch("");
    waitUntil([&] { return !model->threadLoading(); });
    stalls.take();
    // Taken before the selection. Checking only that nothing is loading could end the wait at once
    // with the old thread still in place; a higher version shows that a new one was published.
    const int64_t version = model->threadVersion();
    QElapsedTimer select;
    select.start();
    model->setSelection({largest->id});
    waitUntil([&] { return model->threadVersion() > version && !model->threadLoading(); });
    std::printf("selecting the %lld-message conversation -> %zu rows published: %.0f ms\n",
                static_cast<long long>(largest->messageCount), model->threadItems().size(), ms(select));
    // Switching away frees that thread, which must not stall either.
    model->setSelection({model->conversations().front().id == largest->id ? model->conversations().back().id
                                                                          : model->conversations().front().id});
    waitUntil([&] { return !model->threadLoading(); });
    QElapsedTimer settle;
    settle.start();
    // Another 200 ms of running events lets work that trails the switch show up in the last
    // reading.
    waitUntil([&] { return settle.elapsed() >= 200; });
    std::printf("longest main-thread stall while selecting and leaving it: %.1f ms\n", stalls.take());
    return 0;
}
