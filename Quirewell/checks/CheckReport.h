#pragma once
// CheckReport: the report file of the menu check and the tutorial check. Each
// line begins "ok" or "FAIL "; the verdict "ok" or "FAILED" follows on a line
// of its own. Finishing writes the file atomically, syncs the settings, lets
// the tour clean up, and ends the process with the verdict's exit status
// without the application's normal termination.

#include <QString>
#include <QStringList>
#include <functional>

namespace quirewell::CheckReport {

// The lines joined with "\n", then "\n", the verdict and "\n".
QByteArray text(const QStringList& lines, bool failed);

// Writes the report; false (and a line on standard error) when it cannot.
bool write(const QString& path, const QStringList& lines, bool failed);

// What runs before the process ends: the tour's clean-up. Set by the app.
inline std::function<void()> beforeExit;

// Writes the report and ends the process: status 1 when failed or when the
// report could not be written, else 0. Does not return.
[[noreturn]] void finish(const QString& path, const QStringList& lines, bool failed);

// The same exit path without a report (the snapshot harness's own end).
[[noreturn]] void exitNow(int status);

}  // namespace quirewell::CheckReport
