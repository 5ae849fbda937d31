#pragma once
// Writes this app's crash logs on Linux, where nothing else does: installed
// first thing in main(), it catches SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT
// and SIGTRAP on an alternate stack (every thread started after it gets one of
// its own, so an overflow on a worker is caught too), and uncaught C++
// exceptions through a terminate hook (only the exception's type name is kept,
// never its message), writes one log into the diagnostic-reports folder, then lets the signal take
// its default course. It only writes local files; sending is the reporter's.

#include "Quirewell/crash-reports/CrashLogTexts.h"

namespace quirewell::CrashCapture {

// Creates the folders (0700), precomputes the texts and installs the handlers.
// False when the folders cannot be made; the handlers are installed anyway and
// then write nothing.
bool install(const CrashIdentity& identity);

// Takes the image table again, for libraries loaded after install.
void refreshImages();

}  // namespace quirewell::CrashCapture
