#include "Quirewell/model/SerialQueue.h"

#include <QCoreApplication>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace quirewell {

struct SerialQueue::State {
    std::string label;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool closed = false;    // no handle left: finish the jobs, then end
    bool stopping = false;  // the process ends: drop the jobs not started
    std::thread::id worker;
    bool finished = false;

    void run() {
        runJobs();
        std::lock_guard lock(mutex);
        finished = true;
    }

    void runJobs() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || closed || !jobs.empty(); });
                if (stopping || jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
            // The job's captures go here, on the worker, not with the next job.
            job = nullptr;
        }
    }
};

namespace {

// Every worker ever started, joined once when the process ends. Never freed:
// it must outlive every static that may still hold a queue.
struct Workers {
    std::mutex mutex;
    std::vector<std::pair<std::shared_ptr<SerialQueue::State>, std::thread>> all;

    static Workers& shared() {
        static Workers* workers = [] {
            auto* made = new Workers;
            std::atexit([] { Workers::shared().joinAll(); });
            return made;
        }();
        // Before statics are destroyed: a job still running must not outlive
        // what it uses. The application's end comes first, where there is one.
        static const bool routine = [] {
            if (QCoreApplication::instance()) qAddPostRoutine([] { Workers::shared().joinAll(); });
            return true;
        }();
        (void)routine;
        return *workers;
    }

    // Joins the workers that have ended, so closed queues do not pile up.
    void pruneLocked() {
        for (auto it = all.begin(); it != all.end();) {
            bool done;
            {
                std::lock_guard lock(it->first->mutex);
                done = it->first->finished;
            }
            if (done) {
                it->second.join();
                it = all.erase(it);
            } else {
                ++it;
            }
        }
    }

    void joinAll() {
        std::vector<std::pair<std::shared_ptr<SerialQueue::State>, std::thread>> taken;
        {
            std::lock_guard lock(mutex);
            taken.swap(all);
        }
        for (auto& [state, thread] : taken) {
            {
                std::lock_guard lock(state->mutex);
                state->stopping = true;
                state->jobs.clear();
            }
            state->wake.notify_all();
        }
        for (auto& entry : taken)
            if (entry.second.joinable()) entry.second.join();
    }
};

}  // namespace

SerialQueue::SerialQueue(std::string label) : state_(std::make_shared<State>()) {
    state_->label = std::move(label);
    Workers& workers = Workers::shared();
    std::thread thread([state = state_] { state->run(); });
    state_->worker = thread.get_id();
    std::lock_guard lock(workers.mutex);
    workers.pruneLocked();
    workers.all.emplace_back(state_, std::move(thread));
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
    }
    state_->wake.notify_all();
}

const std::string& SerialQueue::label() const { return state_->label; }

void SerialQueue::send(Job job) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping) return;
        state_->jobs.push_back(std::move(job));
    }
    state_->wake.notify_one();
}

void SerialQueue::joinAll() { Workers::shared().joinAll(); }

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == state_->worker; }

}  // namespace quirewell
