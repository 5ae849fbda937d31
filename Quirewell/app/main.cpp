// The process entry: the application, its appearance and translations, then
// the launch of QuirewellApp.

#include <QApplication>

#include "Quirewell/app/LaunchLog.h"
#include "Quirewell/app/QuirewellApp.h"
#include "Quirewell/app/Translations.h"
#include "Quirewell/window/MainWindow.h"
#include "Quirewell/shared/Appearance.h"

int main(int argc, char** argv) {
    quirewell::LaunchLog::start();
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quirewell");
    QApplication::setApplicationVersion(QUIREWELL_VERSION);
    QApplication::setDesktopFileName("quirewell");
    QApplication::setQuitOnLastWindowClosed(true);
    quirewell::Appearance::shared().start();
    quirewell::Translations::installForSystem();

    quirewell::QuirewellApp app;
    app.launch(QApplication::arguments());
    quirewell::LaunchLog::watch(app.model(), app.window());
    return application.exec();
}
