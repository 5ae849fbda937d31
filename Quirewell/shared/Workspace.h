#pragma once
// Workspace: what the views hand to the desktop: web pages and files opened in
// their default programs, files shown in the file manager, the system beep.
// Tests replace the desktop with a recorder.

#include <functional>

#include <QString>
#include <QUrl>

namespace quirewell::Workspace {

// Opens a location in its default program; false when nothing could open it.
bool open(const QUrl& location);
// Shows a file selected in the file manager, or opens its folder.
void reveal(const QString& path);
void beep();

// Replaces the desktop for tests: every open (reveal falls back to opening
// the folder) and every beep goes to these instead. Empty functions restore it.
void replaceForTesting(std::function<bool(const QUrl&)> opener, std::function<void()> beeper);

}  // namespace quirewell::Workspace
