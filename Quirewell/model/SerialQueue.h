#pragma once
// SerialQueue: one worker thread running jobs one at a time, in the order they
// were sent. Each store connection stays on the queue that opened it.
//
// Releasing the last handle neither waits nor drops work: the worker finishes
// what was sent and then ends. The workers still running when the process ends
// are joined then (a job under way delays the exit until it returns; jobs not
// yet started are dropped).

#include <functional>
#include <memory>
#include <string>

namespace quirewell {

class SerialQueue {
public:
    using Job = std::function<void()>;

    explicit SerialQueue(std::string label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const;

    // Thread-safe; never blocks on a running job.
    void send(Job job);

    // Drops the jobs not started and waits for the running ones, on every
    // queue; called when the application ends (and at exit).
    static void joinAll();

    // True on this queue's worker thread.
    bool isCurrent() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace quirewell
