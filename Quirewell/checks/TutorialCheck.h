#pragma once
// TutorialCheck (--check-tutorial first|again REPORT): walks the guided tour
// the way a person would, with key presses and menu commands, and writes what
// it saw. It runs only on a development setup (a QUIREWELL_DEFAULTS suite and
// a QUIREWELL_DATA_DIR folder) and refuses at once anywhere else, before it
// touches the tour or a setting.

#include <QString>
#include <functional>

class QWidget;

namespace quirewell {

class Tour;

namespace TutorialCheck {

// Starts the check on the main thread and returns at once; the check ends
// the process.
void run(const QString& phase, const QString& path, Tour* tour);

// Presses a key in the window (none: the main window) as if typed, so the
// window's shortcuts fire. False, at once, when there is no window to type in.
enum class Key { escape, returnKey, commandE };
bool key(Key key, QWidget* window = nullptr);

// True as soon as the condition holds within `seconds`, polled every 0.1 s;
// the condition runs once more after the deadline.
bool wait(double seconds, const std::function<bool()>& condition);

}  // namespace TutorialCheck
}  // namespace quirewell
