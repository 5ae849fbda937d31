/*
 * Lets tests wait on the Qt event loop, block a job queue and work on generated libraries. Both
 * waits handle events on the calling thread, so results posted to it can arrive meanwhile. The
 * sample library is made on first use and then shared, so tests that change data do so on a
 * SampleCopy.
 */
#include "Quirewell/tests/support/QtTestSupport.h"

#include <QThread>

#include <cstdlib>

#include "core/tests/support/TestSupport.h"
#include "core/store/SQLiteDatabase.h"
#include "fixtures/Fixture.h"

namespace quirewell::test {

bool waitUntil(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The condition is tested before the clock, so one that already holds passes even with a
        // limit of 0.
        if (timer.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void spin(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

Gate::Gate(SerialQueue& queue) : promise_(std::make_shared<std::promise<void>>()) {
    // The job keeps its own share of the future, so it can still wake after the Gate is gone.
    queue.send([future = promise_->get_future().share()] { future.wait(); });
}

Gate::~Gate() { open(); }

void Gate::open() {
    // A second set_value would throw, and the destructor calls open() again.
    if (opened_) return;
    opened_ = true;
    promise_->set_value();
}

const std::filesystem::path& sampleLibrary() {
    static TempDir folder("quirewell-qt-sample");
    static const std::filesystem::path root = [] {
        // A library written beforehand (quirewell-dev sample library --small), for slow builds.
        if (const char* given = std::getenv("QUIREWELL_TEST_SAMPLE")) return std::filesystem::path(given);
        const std::filesystem::path path = folder / "library";
        Fixture::Options options;
        options.end = Fixture::defaultEnd();
        options.timeZone = "America/Los_Angeles";
        options.small = true;
        Fixture::make(path, options);
        return path;
    }();
    return root;
}

}  // namespace quirewell::test

namespace quirewell::test {

SampleCopy::SampleCopy() {
    auto folder = std::make_shared<TempDir>("quirewell-qt-copy");
    path_ = folder->path() / "library";
    std::filesystem::copy(sampleLibrary(), path_, std::filesystem::copy_options::recursive);
    // The untyped pointer still runs TempDir's destructor when its last owner goes.
    folder_ = folder;
}

void SampleCopy::execute(const std::string& sql) const { SQLiteDatabase::openCreating(messages().string())->execute(sql); }

}  // namespace quirewell::test
