#pragma once
// WorkerPool: a fixed set of worker threads, created and owned by the object
// that uses them (the library, the search index). What it runs must be a pure
// function of its input whose result the caller places by position, so a
// result never depends on which worker ran it or when.
//
// Thread safety: submit from one thread at a time; the tasks run on the
// workers. A pool of no workers runs each task inside submit, on the caller's
// thread: the single-threaded reference for the same results.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace quirewell {

class WorkerPool {
public:
    // One worker per core beside the caller's, at most eight.
    static size_t defaultWorkers();
    // One worker per core beside the caller's: for work that is all computing.
    static size_t everyCore();

    explicit WorkerPool(size_t workers = defaultWorkers());
    // Runs what was submitted, then ends the workers.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    size_t workers() const { return threads_.size(); }

    // The task's end; its exception, if any, comes out of get().
    std::future<void> submit(std::function<void()> task);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::packaged_task<void()>> tasks_;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace quirewell
