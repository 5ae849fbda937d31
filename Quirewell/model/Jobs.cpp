#include "Quirewell/model/Jobs.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <atomic>
#include <cstdlib>

namespace quirewell::Jobs {

namespace {

QThreadPool& pool();

std::atomic<bool>& endingFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

// The pool's jobs are stopped and waited for when the application ends, or
// else at exit, before the statics they may use are destroyed.
void endAndWait() {
    endingFlag() = true;
    pool().waitForDone();
}

// Never freed: it must outlive every static that may still start a job.
QThreadPool& pool() {
    static QThreadPool* made = [] {
        auto* created = new QThreadPool;
        created->setObjectName("quirewell.jobs");
        std::atexit(endAndWait);
        return created;
    }();
    static const bool routine = [] {
        if (QCoreApplication::instance()) qAddPostRoutine(endAndWait);
        return true;
    }();
    (void)routine;
    return *made;
}

}  // namespace

void start(std::function<void()> work) { pool().start(std::move(work)); }

std::function<bool()> stop(const StopFlag& flag) {
    return [own = flag.callback()] { return endingFlag().load() || own(); };
}

Control control(const StopFlag& flag, std::function<void(double)> progress) {
    return {stop(flag), std::move(progress)};
}

bool endAll(std::chrono::milliseconds wait) {
    endingFlag() = true;
    return pool().waitForDone(int(wait.count()));
}

bool ending() { return endingFlag().load(); }

void resumeForTesting() { endingFlag() = false; }

}  // namespace quirewell::Jobs
