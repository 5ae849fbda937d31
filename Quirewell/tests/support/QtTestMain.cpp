// The main of every Qt test program: GoogleTest over a QApplication on the
// offscreen platform, so model and widget tests run without a display.

#include <QApplication>
#include <QSettings>

#include <gtest/gtest.h>

#include <filesystem>

#include "Quirewell/tour/Tour.h"
#include "core/tests/support/TestSupport.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // Settings, data and the trash go to folders of the test's own, never the user's.
    static quirewell::test::TempDir home("quirewell-qt-home");
    for (const char* folder : {"config", "data", "cache"}) std::filesystem::create_directories(home / folder);
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / "config").string()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((home / "data").string()));
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((home / "cache").string()));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString((home / "config").string()));
    QApplication app(argc, argv);
    // A window shown by a test starts no tour of its own; tour tests start it.
    quirewell::Tour::decideFirstRun(false);
    return RUN_ALL_TESTS();
}
