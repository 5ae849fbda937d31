#pragma once
// Where the detail pane gets its transcript: a factory the thread view sets.
// Without one, the transcript view of Quirewell/thread.

#include <QWidget>
#include <functional>

namespace quirewell {

class AppModel;

namespace ThreadHost {

using Factory = std::function<QWidget*(AppModel& model)>;
void setFactory(Factory factory);
// A new transcript view for the model's open thread.
QWidget* make(AppModel& model);

}  // namespace ThreadHost

}  // namespace quirewell
