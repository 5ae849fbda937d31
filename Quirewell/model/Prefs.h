#pragma once
// Prefs: the own name exports print when the "meName" setting is empty.

#include <string>

#include "Quirewell/model/BuildEnvironment.h"

namespace quirewell::Prefs {

// QUIREWELL_ME_NAME in a development build (even when empty), else the
// account's full name.
std::string defaultMeName(const BuildEnvironment& environment);
std::string defaultMeName();

// The first comma field of the account's GECOS field, else its login name;
// "" when the account has no passwd entry.
std::string accountFullName();

}  // namespace quirewell::Prefs
