/*
 * Shows one screen at a time and picks it from the tour's step and the state of the shown model,
 * which is the tour's sample while there is one and the main model otherwise. Signals from both
 * lead to refresh(), which works out the next screen, keeps the present one if nothing differs,
 * and otherwise builds a new one and drops the old. The export sheet follows the shown model's
 * flag, and dropped PDFs go to that model too.
 */
#include "Quirewell/window/MainWindow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/sheets/ExportSheet.h"
#include "Quirewell/shared/AppIcon.h"
#include "Quirewell/shared/Spinner.h"
#include "Quirewell/tour/Tour.h"
#include "Quirewell/tour/TourPagesView.h"
#include "Quirewell/window/AccessView.h"
#include "Quirewell/window/BrowserView.h"
#include "Quirewell/window/FailureView.h"
#include "Quirewell/window/LoadingView.h"
#include "Quirewell/window/MissingView.h"
#include "Quirewell/window/PdfDrop.h"
#include "Quirewell/window/Verification.h"

namespace quirewell {

MainWindow::MainWindow(AppModel& main, Tour& tour, QWidget* parent) : QMainWindow(parent), main_(main), tour_(tour) {
    setObjectName("main");
    setWindowTitle("Quirewell");
    setWindowIcon(AppIcon::icon());
    resize(1180, 780);
    setMinimumSize(820, 520);
    setAcceptDrops(true);
    stack_ = new QStackedWidget;
    setCentralWidget(stack_);
    connect(&tour_, &Tour::changed, this, &MainWindow::refresh);
    // An export whose sheet had closed still says how it failed.
    connect(&main_, &AppModel::abandonedExportFailed, this,
            [this](const ExportResult& result) { ExportSheet::tellLateFailure(this, result); });
    refresh();
}

// The answer can change with the tour, so callers ask anew, and code that runs later holds the
// model by QPointer.
AppModel& MainWindow::shownModel() const {
    if (AppModel* sample = tour_.activeSample()) return *sample;
    return main_;
}

QString MainWindow::screenName(Screen screen) {
    switch (screen) {
    case Screen::loading: return "loading";
    case Screen::access: return "access";
    case Screen::missing: return "missing";
    case Screen::browser: return "browser";
    case Screen::failed: return "failed";
    case Screen::tourWaiting: return "tourWaiting";
    case Screen::tourPages: return "tourPages";
    }
    // Reached only for a value outside the enum; with no default case, a compiler can warn when a
    // new screen is left out.
    return {};
}

MainWindow::Screen MainWindow::screenFor(const AppModel& model) const {
    switch (model.state().kind) {
    case AppModel::State::Kind::loading: return Screen::loading;
    case AppModel::State::Kind::noAccess: return Screen::access;
    case AppModel::State::Kind::missing: return Screen::missing;
    case AppModel::State::Kind::failed: return Screen::failed;
    // A store that opens but holds no conversations gets the same screen as a missing one.
    case AppModel::State::Kind::ready: return model.conversations().empty() ? Screen::missing : Screen::browser;
    }
    return Screen::loading;
}

void MainWindow::watch(AppModel& model) {
    // Every refresh that shows a model comes through here; connecting again would make each signal
    // run its slot several times.
    if (watched_ == &model) return;
    if (watched_) disconnect(watched_, nullptr, this, nullptr);
    watched_ = &model;
    connect(&model, &AppModel::stateChanged, this, &MainWindow::refresh);
    connect(&model, &AppModel::conversationsChanged, this, &MainWindow::refresh);
    connect(&model, &AppModel::showExportChanged, this, &MainWindow::presentExport);
}

// Brings the sheet into line with the model's flag: a lowered flag closes it, a raised one opens
// it unless it is already open.
void MainWindow::presentExport() {
    AppModel& model = shownModel();
    if (!model.showExport()) {
        if (exportSheet_) exportSheet_->close();
        return;
    }
    if (exportSheet_) return;
    auto* sheet = new ExportSheet(model, this);
    if (&model == tour_.activeSample()) tour_.keepSampleFor(*sheet);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    exportSheet_ = sheet;
    // The sheet can finish after its model is gone; the pointer is null then and no flag is set.
    QPointer<AppModel> target(&model);
    connect(sheet, &QDialog::finished, this, [target] {
        if (target) target->setShowExport(false);
    });
    // open() returns at once, so the work after closing hangs on the finished signal.
    sheet->open();
}

// The pages step comes first and needs no model. A live sample, no tour at all, or the step yours
// shows a model's own screen; any other step without a sample gets the spinner.
void MainWindow::refresh() {
    Screen next;
    AppModel* model = nullptr;
    const auto step = tour_.step();
    if (step == Tour::Step::pages) {
        next = Screen::tourPages;
    } else if (tour_.activeSample() || !step || step == Tour::Step::yours) {
        model = &shownModel();
        watch(*model);
        next = screenFor(*model);
    } else {
        next = Screen::tourWaiting;
    }
    // A failure's detail can change between two failures; its screen is made again.
    const bool same = screenWidget_ && next == screen_ && model == screenModel_ && next != Screen::failed;
    // The model counts as well as the screen: going from the sample's browser to the main one
    // needs a new widget, though both are Screen::browser.
    if (same) return;
    // The two tour screens use no model, so main_ merely fills the parameter for them.
    QWidget* widget = makeScreen(next, model ? *model : main_);
    if (model && model == tour_.activeSample()) tour_.keepSampleFor(*widget);
    stack_->addWidget(widget);
    stack_->setCurrentWidget(widget);
    if (screenWidget_) {
        stack_->removeWidget(screenWidget_);
        // refresh() may run inside a click on the old screen, such as Try Again; deleting it at
        // once would destroy the button during its own signal.
        screenWidget_->deleteLater();
    }
    screenWidget_ = widget;
    screen_ = next;
    screenModel_ = model;
    // Sent last, when the fields already describe the new screen.
    emit screenChanged();
}

QWidget* MainWindow::makeScreen(Screen screen, AppModel& model) {
    QWidget* widget = nullptr;
    switch (screen) {
    case Screen::loading: widget = new LoadingView; break;
    case Screen::access: widget = new AccessView(model, tour_); break;
    case Screen::missing: widget = new MissingView(model); break;
    case Screen::browser: widget = new BrowserView(model, tour_); break;
    case Screen::failed: widget = new FailureView(model); break;
    case Screen::tourPages: widget = new TourPagesView(tour_); break;
    case Screen::tourWaiting: {
        widget = new QWidget;
        auto* layout = new QVBoxLayout(widget);
        layout->addWidget(new Spinner(16), 0, Qt::AlignCenter);
        break;
    }
    }
    // Gives names such as browserScreen.
    widget->setObjectName(screenName(screen) + "Screen");
    return widget;
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The first-run tour starts once per process, when the window first shows.
    if (tour_.autoStarted()) return;
    // Set before the first-run test, so later showings return early whatever its result.
    tour_.setAutoStarted();
    // The start waits for the event loop, after this show event has been handled.
    if (Tour::firstRun()) QTimer::singleShot(0, &tour_, &Tour::start);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const AppModel& model = shownModel();
    // The same test as in drop(), so the cursor promises only what a drop would take.
    if (PdfDrop::accepts(model.state().kind == AppModel::State::Kind::loading, model.isSample(),
                         *event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (drop(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool MainWindow::drop(const QMimeData& data) {
    AppModel& model = shownModel();
    if (!PdfDrop::accepts(model.state().kind == AppModel::State::Kind::loading, model.isSample(), data))
        return false;
    // Accepted at once; what it holds is looked at afterwards, silently.
    if (const auto path = PdfDrop::pdfPath(data)) {
        QPointer<AppModel> target(&model);
        const QString file = *path;
        // The mime data is valid only during the event, so the path is copied out and the work
        // runs afterwards.
        QTimer::singleShot(0, this, [target, file] {
            if (target) Verification::start(*target, file);
        });
    }
    // Also true when no path was found: the answer covers the drop, not its content.
    return true;
}

}  // namespace quirewell
