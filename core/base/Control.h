#pragma once
// Control: how a caller stops a long operation and follows its progress. The
// operation polls `stop` between steps and reports fractions from 0 to 1
// through `progress`; code that throws ends a stopped operation with
// `Stopped`, which callers treat as a cancellation, never as a failure.
//
// Thread safety: the callbacks are called on the operation's thread; a
// StopFlag may be set from any thread.

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace quirewell {

struct Stopped : std::exception {
    const char* what() const noexcept override { return "The operation was stopped."; }
};

struct Control {
    std::function<bool()> stop;             // true stops; absent never stops
    std::function<void(double)> progress;   // absent reports nowhere

    bool stopRequested() const { return stop && stop(); }
    void throwIfStopped() const {
        if (stopRequested()) throw Stopped();
    }
    // Reports the fraction, held within 0 to 1.
    void report(double fraction) const {
        if (progress) progress(std::clamp(fraction, 0.0, 1.0));
    }
    // The same stop, with progress mapped onto [from, to] of this control's, so
    // an operation made of steps reports one rising fraction.
    Control part(double from, double to) const {
        Control inner{stop, {}};
        if (progress)
            inner.progress = [outer = progress, from, to](double fraction) { outer(from + (to - from) * fraction); };
        return inner;
    }
};

// A lock-guarded flag that a running operation polls through its stop callback.
class StopFlag {
public:
    void set() {
        std::lock_guard lock(state_->mutex);
        state_->stopped = true;
    }
    bool isSet() const {
        std::lock_guard lock(state_->mutex);
        return state_->stopped;
    }
    // A stop callback that stays valid after the flag's owner is gone.
    std::function<bool()> callback() const {
        return [state = state_] {
            std::lock_guard lock(state->mutex);
            return state->stopped;
        };
    }
    Control control(std::function<void(double)> progress = {}) const { return {callback(), std::move(progress)}; }

private:
    struct State {
        std::mutex mutex;
        bool stopped = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace quirewell
