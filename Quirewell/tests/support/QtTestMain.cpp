// The main of every Qt test program: GoogleTest over a QApplication on the
// offscreen platform, so model and widget tests run without a display.

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "core/tests/support/TestSupport.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // Settings go to a folder of the test's own, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    static quirewell::test::TempDir settings("quirewell-qt-settings");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(settings.path().string()));
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
