#pragma once
// Starting the app again in place: a detached shell waits until this process
// has exited, then starts the program. Paths reach the shell only as
// positional arguments.

#include <QString>
#include <QProcessEnvironment>

namespace quirewell::Relaunch {

// The script the shell runs: $1 the program, $2 the process id to outlive.
QString script();
// Starts the shell for the program and the process id; false when the shell
// could not start. The new process does not get QUIREWELL_DEFAULTS_FRESH, which
// would wipe the settings once more.
bool start(const QString& program, qint64 pid, QProcessEnvironment environment);
// Starts this program again and quits; when the shell cannot start, the app
// stays open and says so.
void relaunchApp();

// "Quirewell <version> · <system>".
QString versionLine();

}  // namespace quirewell::Relaunch
