/*
 * Starts the requested checks, each independent of the others; without a request nothing is
 * touched.
 */
#include "Quirewell/checks/SelfChecks.h"

#include "Quirewell/checks/Switches.h"
#include "Quirewell/checks/CheckReport.h"
#include "Quirewell/checks/MenuCheck.h"
#include "Quirewell/checks/Snapshots.h"
#include "Quirewell/checks/TutorialCheck.h"
#include "Quirewell/tour/Tour.h"

namespace quirewell::SelfChecks {

void start(const Switches& switches, Tour& tour) {
    if (!switches.menuReport && !switches.tutorialReport && !switches.snapshotFolder) return;
    // Set before any check starts, because a check ends the process through CheckReport.
    CheckReport::beforeExit = [] { Tour::cleanUpBeforeExit(); };
    if (switches.menuReport) MenuCheck::run(*switches.menuReport);
    // tutorialPhase must be set whenever tutorialReport is, as it is dereferenced untested.
    if (switches.tutorialReport) TutorialCheck::run(*switches.tutorialPhase, *switches.tutorialReport, &tour);
    if (switches.snapshotFolder) Snapshots::run(*switches.snapshotFolder, &tour);
}

}  // namespace quirewell::SelfChecks
