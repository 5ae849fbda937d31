#pragma once
// Crash reporting in the app: the capture installed first thing in main(),
// the settings the reporter and the settings window's switch share, and the
// one run of the reporter 20 s after launch, on a background thread, in the
// release build without a data folder. `stop` cancels and joins that run;
// the app calls it when it quits, before the settings store goes away.

#include <QString>

#include <memory>
#include <string>

#include "core/settings/SettingsAccess.h"

namespace quirewell::CrashReporting {

// Every build writes its crash logs; only the release build sends them.
void installCapture();

// The standard settings store, or with a data folder in use a throw-away
// suite wiped when first opened; made once per process.
std::shared_ptr<SettingsAccess> defaults();
// What `defaults` opens, in the given settings folder; a new object each call.
std::shared_ptr<SettingsAccess> openDefaults(bool syntheticData, const QString& folder);

// Where this app's reports are posted.
std::string endpoint();

// Takes the capture's image table again, then starts the reporter's delayed
// run when this build may report; returns at once.
void startSoon();
void stop();
// Whether a run was started and has not been stopped.
bool isScheduled();

}  // namespace quirewell::CrashReporting
