/*
 * Restarts the app through a small shell script that outlives it, and builds the version line.
 * relaunchApp() passes its own path and process id to start(), and quits only once the shell has
 * started.
 */
#include "Quirewell/shared/Relaunch.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QSysInfo>

namespace quirewell::Relaunch {

QString script() {
    // kill -0 sends no signal and only tests whether the process exists. exec then replaces the
    // shell with the program.
    return QStringLiteral("while kill -0 \"$2\" 2>/dev/null; do sleep 0.05; done; exec \"$1\"");
}

bool start(const QString& program, qint64 pid, QProcessEnvironment environment) {
    environment.remove("QUIREWELL_DEFAULTS_FRESH");
    QProcess shell;
    shell.setProgram("/bin/sh");
    // The argument after the script becomes $0, which makes the program $1 and the process id $2;
    // dropping "sh" would shift both.
    shell.setArguments({"-c", script(), "sh", program, QString::number(pid)});
    shell.setProcessEnvironment(environment);
    shell.setStandardInputFile(QProcess::nullDevice());
    return shell.startDetached();
}

void relaunchApp() {
    if (start(QCoreApplication::applicationFilePath(), QCoreApplication::applicationPid(),
              QProcessEnvironment::systemEnvironment())) {
        QCoreApplication::quit();
        return;
    }
    QMessageBox::warning(QApplication::activeWindow(), QCoreApplication::translate("Relaunch", "Quirewell"),
                         QCoreApplication::translate("Relaunch",
                                                     "Quirewell couldn't reopen itself. Quit it and open it again."));
}

QString versionLine() {
    const QString version = QStringLiteral(QUIREWELL_VERSION);
    return "Quirewell " + (version.isEmpty() ? QStringLiteral("?") : version) + " · " +
           QSysInfo::prettyProductName();
}

}  // namespace quirewell::Relaunch
