#pragma once
// Writes one crash log from inside a crash: async-signal-safe, so it allocates
// nothing, takes no lock and calls only clock_gettime, access, open, write and
// close. The file is "<process>-YYYY-MM-DD-HHMMSS.ips" (UTC, since local time
// is not signal-safe), created 0600 and never over an existing file; a name
// taken in either folder gets "-1", "-2" … appended.

#include <cstddef>
#include <cstdint>

#include "Quirewell/crash-reports/CrashLogTexts.h"

namespace quirewell::CrashLogWriter {

// The frames of the crash after `first`, at most this many.
inline constexpr size_t maxFrames = 64;

struct Stamp {
    char log[32];   // "2026-12-26 20:26:14.05 +0000"
    char file[20];  // "2026-12-26-202614"
};
void formatTime(int64_t unixSeconds, long nanoseconds, Stamp& out);

// Stamped with the current time.
bool write(const CrashLogTexts& texts, const char* exceptionType, const char* signalName, void* const* frames,
           size_t count);
bool write(const CrashLogTexts& texts, const Stamp& stamp, const char* exceptionType, const char* signalName,
           void* const* frames, size_t count);

// "SEGV_MAPERR", "SI_TKILL" … for a signal's code; "UNKNOWN" when unlisted.
const char* codeName(int signal, int code);
// "SIGSEGV" …
const char* signalName(int signal);

}  // namespace quirewell::CrashLogWriter
