/*
 * Runs the snapshot script inside the live app and supplies its steps: waits that keep events
 * flowing, window lookups, and pictures in both appearances. run keeps the tour and returns; a
 * zero timer then runs scenes, writes the report, syncs the settings and quits, in that order. The
 * steps share one list of lines, which reaches the disk only after the script has returned.
 */
#include "Quirewell/checks/Snapshots.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "Quirewell/checks/CheckReport.h"
#include "Quirewell/model/AppDefaults.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/shared/Appearance.h"
#include "Quirewell/tour/Tour.h"
#include "core/text/ExportText.h"

namespace quirewell::Snapshots {

QStringList& lines() {
    static QStringList lines;
    return lines;
}

namespace {

// Visibility is tested because a closed dialog can remain a child of its window until it is
// deleted. Window modality tells a sheet from modeless and application-modal dialogs.
bool isSheet(const QWidget* window) {
    auto* dialog = qobject_cast<const QDialog*>(window);
    return dialog && dialog->isVisible() && dialog->windowModality() == Qt::WindowModal;
}

void writeReport(const QString& folder) {
    // QSaveFile puts the file in place only at commit, so a failed write leaves no half-written
    // report. The failure goes to stderr, as the report cannot carry it.
    QSaveFile file(QDir(folder).filePath("report.txt"));
    const QByteArray bytes = (lines().join('\n') + '\n').toUtf8();
    if (!(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()))
        std::fprintf(stderr, "quirewell: cannot write %s: %s\n", qPrintable(file.fileName()),
                     qPrintable(file.errorString()));
}

}  // namespace

void wait(int milliseconds) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The condition means "not there yet": 40 tries wait at most 10 s. Once it is false, the remaining
// tries only ask again without waiting. Nothing is returned, so callers test the outcome
// themselves.
void poll(int tries, const std::function<bool()>& condition) {
    for (int i = 0; i < tries; ++i)
        if (condition()) wait(250);
}

QWidget* mainWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "main") return window;
        if (window->windowTitle() == "Quirewell" && window->isVisible()) return window;
    }
    return nullptr;
}

QWidget* sheetOf(QWidget* window) {
    if (window)
        for (QDialog* dialog : window->findChildren<QDialog*>())
            if (isSheet(dialog)) return dialog;
    return nullptr;
}

QWidget* sheet() {
    if (QWidget* attached = sheetOf(mainWindow())) return attached;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (isSheet(window)) return window;
    return nullptr;
}

QWidget* settingsWindow(QWidget* main) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (window->isVisible() && window->objectName().contains("Settings")) return window;
    for (QWidget* window : windows)
        if (window->isVisible() && window != main && !isSheet(window) && window->width() > 200) return window;
    return nullptr;
}

void save(const QString& name, QWidget* window, const QString& folder) {
    // A missing window and an empty grab both end as a null picture and share the FAIL line. Sizes
    // are in device pixels: 1280×820 content at scale 2 is reported as 2560×1640.
    const QPixmap picture = window ? window->grab() : QPixmap();
    if (picture.isNull()) {
        lines() << "FAIL " + name + ": no window";
        return;
    }
    picture.save(QDir(folder).filePath(name + ".png"), "PNG");
    // The title bar belongs to the window manager: the picture is the content.
    lines() << QString("%1: %2×%3 (content)").arg(name).arg(picture.width()).arg(picture.height());
}

void capture(const QString& scene, const std::function<QWidget*()>& target, const QString& folder) {
    const std::pair<const char*, Appearance::Scheme> appearances[] = {{"light", Appearance::Scheme::light},
                                                                      {"dark", Appearance::Scheme::dark}};
    for (const auto& [label, scheme] : appearances) {
        // The scheme is applied to the whole app and not put back, so the dark one stays on until
        // the next capture.
        Appearance::shared().apply(scheme);
        wait(800);
        save(scene + "-" + label, target(), folder);
    }
}

void select(AppModel& model, const QString& title) {
    const std::string wanted = title.toStdString();
    for (const Conversation& conversation : model.conversations()) {
        if (conversation.title(model.words()) != wanted) continue;
        model.setSelection({conversation.id});
        break;
    }
    wait(1500);
}

namespace {
// QPointer turns null when the tour is destroyed, so currentTour cannot hand out a dangling
// pointer.
QPointer<Tour>& tourHolder() {
    static QPointer<Tour> tour;
    return tour;
}
}  // namespace

Tour* currentTour() { return tourHolder(); }

void run(const QString& folder, Tour* tour) {
    tourHolder() = tour;
    QDir().mkpath(folder);
    QTimer::singleShot(0, qApp, [folder] {
        scenes(folder);
        writeReport(folder);
        if (CheckReport::beforeExit) CheckReport::beforeExit();
        AppDefaults::store().sync();
        QApplication::closeAllWindows();
        QApplication::quit();
    });
}

}  // namespace quirewell::Snapshots
