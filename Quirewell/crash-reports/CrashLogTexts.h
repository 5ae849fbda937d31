#pragma once
// Everything of a crash log that is known before the crash, made at start-up:
// the folders, the header line up to its time, and the body up to the
// exception (bundle, system, processor and the loaded images). The crash
// handler only fills in the time, the exception and the frames.

#include <string>

#include "Quirewell/crash-reports/LoadedImages.h"

namespace quirewell {

struct CrashIdentity {
    std::string bundleID;
    std::string processName;
    std::string version;
    std::string build;
};

struct SystemFacts {
    std::string train;    // "Debian GNU/Linux 12"
    std::string release;  // the kernel release
    std::string machine;  // "x86_64", "aarch64"

    static SystemFacts current();
    // NAME and VERSION_ID of an os-release text.
    static std::string trainOf(const std::string& osRelease);
};

struct CrashLogTexts {
    std::string folder;         // no trailing slash
    std::string retiredFolder;
    std::string processName;
    std::string headerStart;    // ends inside the "timestamp" string
    std::string headerEnd;      // closes the header and its line
    std::string bodyStart;      // ends inside the exception's "type" string
    LoadedImages images;

    static CrashLogTexts make(const CrashIdentity& identity, const SystemFacts& system, LoadedImages images);
};

}  // namespace quirewell
