#include "Quirewell/crash-reports/DiagnosticReports.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace quirewell::DiagnosticReports {
namespace {

std::filesystem::path stateHome() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return state;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* user = getpwuid(getuid());
        home = user && user->pw_dir ? user->pw_dir : "/";
    }
    return std::filesystem::path(home) / ".local" / "state";
}

}  // namespace

std::filesystem::path folder() { return stateHome() / "Quirewell" / "DiagnosticReports"; }

std::filesystem::path retiredFolder() { return folder() / "Retired"; }

}  // namespace quirewell::DiagnosticReports
