/*
 * Runs submitted tasks in first-in, first-out order on threads that share one queue under mutex_.
 * Submit queues a task and wakes one worker; the destructor sets ending_, wakes them all and joins
 * them once the queue is drained.
 */
#include "core/base/WorkerPool.h"

#include <algorithm>

namespace quirewell {

size_t WorkerPool::everyCore() {
    const size_t cores = std::thread::hardware_concurrency();
    // An unknown core count is reported as 0 and, like a single core, gives no workers.
    return cores > 1 ? cores - 1 : 0;
}

size_t WorkerPool::defaultWorkers() { return std::min<size_t>(everyCore(), 8); }

WorkerPool::WorkerPool(size_t workers) {
    threads_.reserve(workers);
    for (size_t i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

std::future<void> WorkerPool::submit(std::function<void()> task) {
    std::packaged_task<void()> packaged(std::move(task));
    std::future<void> done = packaged.get_future();
    if (threads_.empty()) {
        packaged();
        return done;
    }
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(packaged));
    }
    ready_.notify_one();
    return done;
}

void WorkerPool::work() {
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
            if (tasks_.empty()) return;  // ending, and nothing left to run
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs outside the lock, so other workers can take tasks meanwhile; packaged_task stores
        // an exception in the future instead of letting it end the thread.
        task();
    }
}

}  // namespace quirewell
