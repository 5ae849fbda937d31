/*
 * Runs the launch steps that sit around the window and answers the update command with a message
 * box. The caller runs the early step before it makes the model and window, and the late step once
 * the window is shown. Hooks have to be set before the late step, which skips an empty one.
 */
#include "Quirewell/app/AppDelegate.h"

#include <QApplication>
#include <QMessageBox>

#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/BuildEnvironment.h"
#include "Quirewell/model/StoreSettingsAccess.h"
#include "Quirewell/shared/Site.h"
#include "Quirewell/tour/Tour.h"
#include "core/settings/FirstCheck.h"

namespace quirewell {

void AppDelegate::willFinishLaunching() {
    // Decided before any setting is written.
    (void)Tour::firstRun();
    // Marks an installation that held settings before, so only a new one asks its first update check as new.
    StoreSettingsAccess standard(AppDefaults::standard());
    FirstCheck::settle(standard);
}

void AppDelegate::didFinishLaunching(const QStringList& arguments) {
    if (hooks.startCrashReporting) hooks.startCrashReporting();
    // Kept as a member because the self-checks take it here and the caller reads it again through
    // switches() once this step returns.
    switches_ = Switches::parse(arguments);
    if (hooks.runSelfChecks) hooks.runSelfChecks(switches_);
}

void AppDelegate::checkForUpdates() {
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(QMessageBox::Information);
    // Both branches only inform; no download starts from here.
    if (BuildEnvironment::current().isDevelopment()) {
        box.setText(tr("This is a development build"));
        box.setInformativeText(tr("Updates come with the release from %1.").arg(Site::productHost()));
    } else {
        box.setText(tr("Updates come with the package Quirewell was installed from"));
        box.setInformativeText(tr("Update Quirewell the way you installed it, for example with your system's "
                                  "package manager."));
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

}  // namespace quirewell
