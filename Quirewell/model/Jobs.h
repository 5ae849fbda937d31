#pragma once
// Jobs: the pool the model runs its one-off work on (exports, preview
// measures, cover searches, the tour's renders), and the stop every job of the
// process heeds besides its own: the end of the application. Widgets start no
// work themselves; they ask the model, which runs it here or on its queues.

#include <chrono>
#include <functional>

#include "core/base/Control.h"

namespace quirewell::Jobs {

// Runs the work on the pool, never on the caller's thread.
void start(std::function<void()> work);

// A stop that is true once the flag is set or the application ends.
std::function<bool()> stop(const StopFlag& flag);
Control control(const StopFlag& flag, std::function<void(double)> progress = {});

// The application ends: every job's stop turns true, and the pool's jobs are
// waited for at most `wait`; true when all ended in time. The end of the
// application object (or else the exit) does the same without a bound.
bool endAll(std::chrono::milliseconds wait);
bool ending();
// Tests that end the jobs take the stop back for the tests after them.
void resumeForTesting();

}  // namespace quirewell::Jobs
