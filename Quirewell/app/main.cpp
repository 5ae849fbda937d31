// The process entry: the application, its appearance and translations, then
// the launch of QuirewellApp.

#include <QApplication>

#include "Quirewell/app/AppDelegate.h"
#include "Quirewell/app/LaunchLog.h"
#include "Quirewell/app/QuirewellApp.h"
#include "Quirewell/shared/Translations.h"
#include "Quirewell/checks/SelfChecks.h"
#include "Quirewell/crash/CrashReporting.h"
#include "Quirewell/model/Jobs.h"
#include "Quirewell/settings/SettingsWindow.h"
#include "Quirewell/window/MainWindow.h"
#include "Quirewell/shared/Appearance.h"

int main(int argc, char** argv) {
    quirewell::CrashReporting::installCapture();
    quirewell::LaunchLog::start();
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quirewell");
    QApplication::setApplicationVersion(QUIREWELL_VERSION);
    QApplication::setDesktopFileName(QUIREWELL_DESKTOP_ID);
    QApplication::setQuitOnLastWindowClosed(true);
    quirewell::Appearance::shared().start();
    quirewell::Translations::installForSystem();
    // First of all at the end: every job's stop turns true, so the waits for
    // running work that follow (the tour's, the queues') are short.
    QObject::connect(&application, &QCoreApplication::aboutToQuit,
                     [] { quirewell::Jobs::endAll(std::chrono::milliseconds(2000)); });

    quirewell::QuirewellApp::Seams seams;
    seams.openSettings = [](quirewell::AppModel& model) { quirewell::SettingsWindow::present(model); };
    quirewell::QuirewellApp app(seams);
    app.delegate().hooks.startCrashReporting = [] { quirewell::CrashReporting::startSoon(); };
    app.delegate().hooks.runSelfChecks = [&app](const quirewell::Switches& switches) {
        quirewell::SelfChecks::start(switches, app.tour());
    };
    // The reporter's run reads the settings store; it never outlives the app.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [] { quirewell::CrashReporting::stop(); });
    app.launch(QApplication::arguments());
    quirewell::LaunchLog::watch(app.model(), app.window());
    return application.exec();
}
