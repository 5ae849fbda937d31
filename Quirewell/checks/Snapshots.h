#pragma once
// Snapshots (--snapshot-windows FOLDER): stages a fixed series of states over
// the real window and model, pictures the window concerned in the light and
// the dark appearance, writes one PNG per picture and "report.txt" into the
// folder, and quits. Pictures are grabbed from the widgets, so they show the
// window's content without the window manager's title bar.
//
// Main thread only. The script waits in nested event loops, so the app keeps
// handling events, loads and renders between its steps.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "core/export/ExportOptions.h"
#include "core/pdf/ExportJob.h"

class QWidget;

namespace quirewell {

class AppModel;
class Tour;

namespace Snapshots {

// The lines of report.txt, in the order the steps made them.
QStringList& lines();

// Creates the folder and starts the script over the app's tour; returns at
// once.
void run(const QString& folder, Tour* tour);
// The tour handed to run(); none once it is gone.
Tour* currentTour();

// The script over the main model; returns when it ends.
void scenes(const QString& folder);
// The walk of a running tour over a model without access.
void tourScenes(Tour& tour, QWidget* main, const QString& folder);

// The top-level window named "main", visible or not, or else the first visible
// one titled "Quirewell".
QWidget* mainWindow();
// The visible window-modal dialog of the main window, else any visible one.
QWidget* sheet();
// The visible window-modal dialog attached to the window; none without one.
QWidget* sheetOf(QWidget* window);
// The visible window named like "Settings…", else the first visible window
// wider than 200 that is neither `main` nor a sheet.
QWidget* settingsWindow(QWidget* main);

// Pictures the window into FOLDER/NAME.png and adds its line.
void save(const QString& name, QWidget* window, const QString& folder);
// "NAME-light" and "NAME-dark", each 0.8 s after its appearance is set; the
// target is resolved at each picture.
void capture(const QString& scene, const std::function<QWidget*()>& target, const QString& folder);
// Selects the first conversation of that title (no change when none has it)
// and waits 1.5 s.
void select(AppModel& model, const QString& title);

// A wait that keeps the app running. It first deletes what the script's last
// steps closed: the script runs inside one event of the main loop, and a
// window deleted later would otherwise stay until the script ends (a sheet
// could not be opened again, a coach card would still count as shown).
void wait(int milliseconds);
// `tries` tries; each one in which `condition` holds waits 0.25 s.
void poll(int tries, const std::function<bool()>& condition);

// Where the harness writes its own export: the suggested name cut to one safe
// path component inside the folder, so no name can lead out of it.
std::filesystem::path exportDestination(const QString& folder, const std::string& suggestedName);
// The thread as a PDF at `to`, written off the main thread while the app
// keeps running; none when it could not be written.
std::optional<ExportJob::Exported> exportPDF(AppModel& model, std::shared_ptr<const MessageThread> thread,
                                             const ExportOptions& options, const std::filesystem::path& to);

}  // namespace Snapshots
}  // namespace quirewell
