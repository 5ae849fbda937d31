/*
 * Passes addresses, files and beeps to the desktop, or to replacement functions when tests have
 * set them. open() and beep() check their replacement on each call, and reveal() tries the file
 * manager over D-Bus before it opens the folder through open().
 */
#include "Quirewell/shared/Workspace.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>

namespace quirewell::Workspace {

namespace {

std::function<bool(const QUrl&)>& testOpener() {
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

std::function<void()>& testBeeper() {
    static std::function<void()> beeper;
    return beeper;
}

bool showInFileManager(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Blocks the caller for at most a second. An error or a timeout comes back as another message
    // type, which makes reveal() fall back.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

bool open(const QUrl& location) {
    if (testOpener()) return testOpener()(location);
    return QDesktopServices::openUrl(location);
}

void reveal(const QString& path) {
    // With a test opener set, the D-Bus call is skipped, so the request reaches the recorder
    // through open().
    if (!testOpener() && showInFileManager(path)) return;
    // absolutePath() is the containing folder: /a/b.txt opens /a.
    open(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void beep() {
    if (testBeeper()) {
        testBeeper()();
        return;
    }
    QApplication::beep();
}

void replaceForTesting(std::function<bool(const QUrl&)> opener, std::function<void()> beeper) {
    testOpener() = std::move(opener);
    testBeeper() = std::move(beeper);
}

}  // namespace quirewell::Workspace
