#pragma once
// SelfChecks: starts the checks the command line asks for, in the order menu
// check, tutorial check, snapshots, and gives them the tour's clean-up to run
// before the process ends.

namespace quirewell {

class Tour;
struct Switches;

namespace SelfChecks {
void start(const Switches& switches, Tour& tour);
}

}  // namespace quirewell
