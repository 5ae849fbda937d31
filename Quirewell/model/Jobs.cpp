#include "Quirewell/model/Jobs.h"

#include <QThreadPool>

#include <atomic>

namespace quirewell::Jobs {

namespace {

std::atomic<bool>& endingFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

// Never freed: a job may still be running while statics are destroyed.
QThreadPool& pool() {
    static QThreadPool* made = [] {
        auto* created = new QThreadPool;
        created->setObjectName("quirewell.jobs");
        return created;
    }();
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
