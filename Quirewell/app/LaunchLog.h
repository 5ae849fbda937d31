#pragma once
// With QUIREWELL_LAUNCH_LOG=1 the app writes to stderr when its window first
// paints and when the model becomes ready, in milliseconds since the process
// started, to measure the launch.

class QWidget;

namespace quirewell {

class AppModel;

namespace LaunchLog {

void start();
void watch(AppModel& model, QWidget& window);

}  // namespace LaunchLog

}  // namespace quirewell
