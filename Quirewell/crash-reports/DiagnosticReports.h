#pragma once
// Where this platform keeps the app's crash logs: nothing on Linux writes them,
// so the app's own crash capture does, under the user's state folder.

#include <filesystem>

namespace quirewell::DiagnosticReports {

// $XDG_STATE_HOME/Quirewell/DiagnosticReports (~/.local/state/… when the
// variable is unset or not an absolute path).
std::filesystem::path folder();
std::filesystem::path retiredFolder();

}  // namespace quirewell::DiagnosticReports
