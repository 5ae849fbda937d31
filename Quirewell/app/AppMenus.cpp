/*
 * Builds the menu bar and carries out its commands on the model that is current at that moment.
 * The constructor makes the actions through one helper, then connects the main model and the tour
 * to refresh, which rewrites titles, ticks and enabled states. Commands check the tour's step and
 * the model's state again when they run, and beep when there is nothing to act on. Find, export
 * and search-all follow the tour's sample through target(), while reload, verify and the date
 * ranges stay with the main model.
 */
#include "Quirewell/app/AppMenus.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/RangeChoice.h"
#include "Quirewell/shared/Site.h"
#include "Quirewell/shared/Workspace.h"
#include "Quirewell/shared/ScreenFormats.h"
#include "Quirewell/tour/Tour.h"
#include "Quirewell/window/Verification.h"

namespace quirewell {

namespace {

bool isReady(const AppModel& model) { return model.state().kind == AppModel::State::Kind::ready; }

// Edit commands go to the focused widget's own slot of that name, as the
// platform's menus would send them.
void sendToFocus(const char* slot) {
    // The slot is looked up by name at run time, so a focused widget without such a slot leaves
    // the command without effect, as does having no focus at all.
    if (QWidget* focus = QApplication::focusWidget()) QMetaObject::invokeMethod(focus, slot);
}

}  // namespace

AppMenus::AppMenus(QMainWindow& window, AppModel& main, Tour& tour, Hooks hooks)
    : QObject(&window), window_(window), main_(main), tour_(tour), hooks_(std::move(hooks)) {
    QMenuBar* bar = window.menuBar();
    buildAppMenu(bar->addMenu(tr("Quirewell")));
    buildFileMenu(bar->addMenu(tr("File")));
    buildEditMenu(bar->addMenu(tr("Edit")));
    buildDatesMenu(bar->addMenu(tr("Dates")));
    buildHelpMenu(bar->addMenu(tr("Help")));
    // Connected only after the menus are built, because refresh uses export_, verify_, reload_ and
    // dates_ without a null check and the build methods are what set them.
    connect(&main_, &AppModel::changed, this, &AppMenus::refresh);
    connect(&tour_, &Tour::changed, this, [this] {
        // The sample may have been replaced or dropped with this change, so its connection is
        // moved before the titles are worked out.
        watchSample();
        refresh();
    });
    refresh();
}

QAction* AppMenus::add(QMenu* menu, const QString& name, const QString& title, const QKeySequence& keys,
                       std::function<void()> run) {
    QAction* action = menu->addAction(title);
    // The object name is the key by which action() finds the item later, so it must stay unique
    // within the window.
    action->setObjectName(name);
    action->setShortcut(keys);
    // Application-wide, so the shortcut also works while another window of the app is active, such
    // as one that the Close command should act on.
    action->setShortcutContext(Qt::ApplicationShortcut);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    window_.addAction(action);
    return action;
}

void AppMenus::buildAppMenu(QMenu* menu) {
    menu->setObjectName("appMenu");
    add(menu, "about", tr("About Quirewell"), {}, [this] { if (hooks_.about) hooks_.about(); });
    add(menu, "checkForUpdates", tr("Check for Updates…"), {}, [this] {
        if (hooks_.checkForUpdates) hooks_.checkForUpdates();
    });
    menu->addSeparator();
    QAction* settings = add(menu, "settings", tr("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma), [this] {
        if (hooks_.openSettings) hooks_.openSettings();
    });
    settings->setMenuRole(QAction::PreferencesRole);
    menu->addSeparator();
    QAction* quit = add(menu, "quit", tr("Quit Quirewell"), QKeySequence(Qt::CTRL | Qt::Key_Q),
                        [] { QApplication::closeAllWindows(); QApplication::quit(); });
    quit->setMenuRole(QAction::QuitRole);
}

void AppMenus::buildFileMenu(QMenu* menu) {
    menu->setObjectName("fileMenu");
    // This action and the next two are kept in members because refresh changes their title or
    // enabled state.
    export_ = add(menu, "export", tr("Export…"), QKeySequence(Qt::CTRL | Qt::Key_E), [this] { exportCommand(); });
    verify_ = add(menu, "verify", tr("Verify an Export…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V),
                  [this] { Verification::chooseAndStart(main_); });
    menu->addSeparator();
    reload_ = add(menu, "reload", tr("Reload Messages"), QKeySequence(Qt::CTRL | Qt::Key_R), [this] { main_.reload(); });
    menu->addSeparator();
    add(menu, "close", tr("Close"), QKeySequence(Qt::CTRL | Qt::Key_W), [this] {
        // Closes whichever window is in front, and falls back to the main window when none of the
        // app's windows is active.
        if (QWidget* active = QApplication::activeWindow()) active->close();
        else window_.close();
    });
}

void AppMenus::buildEditMenu(QMenu* menu) {
    menu->setObjectName("editMenu");
    add(menu, "undo", tr("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), [] { sendToFocus("undo"); });
    add(menu, "redo", tr("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [] { sendToFocus("redo"); });
    menu->addSeparator();
    add(menu, "cut", tr("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), [] { sendToFocus("cut"); });
    add(menu, "copy", tr("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), [] { sendToFocus("copy"); });
    add(menu, "paste", tr("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), [] { sendToFocus("paste"); });
    add(menu, "selectAll", tr("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A), [] { sendToFocus("selectAll"); });
    menu->addSeparator();
    QMenu* find = menu->addMenu(tr("Find"));
    find->setObjectName("findMenu");
    add(find, "find", tr("Find…"), QKeySequence(Qt::CTRL | Qt::Key_F), [this] { this->find(); });
    add(find, "findNext", tr("Find Next"), QKeySequence(Qt::CTRL | Qt::Key_G), [this] { findNext(+1); });
    add(find, "findPrevious", tr("Find Previous"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G),
        [this] { findNext(-1); });
    find->addSeparator();
    add(find, "searchAll", tr("Search All Messages"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F),
        [this] { searchAllMessages(); });
}

void AppMenus::buildDatesMenu(QMenu* menu) {
    menu->setObjectName("datesMenu");
    dates_ = new QActionGroup(this);
    // Lets the group have no ticked item at all, which is needed for a custom range; a strictly
    // exclusive group would hold on to its last tick.
    dates_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (RangeChoice choice : RangeChoices::allCases) {
        // A custom range has no fixed dates to apply from a menu, so it gets no item.
        if (choice == RangeChoice::custom) continue;
        QAction* item = add(menu, "range." + QString::fromStdString(RangeChoices::rawValue(choice)),
                            RangeChoices::title(choice), {}, [this, choice] { main_.setRange(choice); });
        item->setCheckable(true);
        // refresh compares this number with the current range to decide which item is ticked.
        item->setData(int(choice));
        dates_->addAction(item);
    }
}

void AppMenus::buildHelpMenu(QMenu* menu) {
    menu->setObjectName("helpMenu");
    add(menu, "help", tr("Quirewell Help"), {}, [] { Workspace::open(Site::page("help")); });
    add(menu, "tour", tr("Quirewell Tour"), {}, [this] { tour_.start(); });
    add(menu, "support", tr("Contact Support…"), {}, [] { Workspace::open(Site::supportUrl()); });
    menu->addSeparator();
    add(menu, "privacy", tr("Privacy"), {}, [] { Workspace::open(Site::page("privacy")); });
}

// Looked up anew on each call, since the sample comes and goes with the tour; callers should not
// keep the reference past a change of the tour.
AppModel& AppMenus::target() const {
    if (AppModel* sample = tour_.activeSample()) return *sample;
    return main_;
}

AppModel* AppMenus::shown() const {
    // During the pages step no thread counts as open, whatever the model holds.
    if (tour_.step() == Tour::Step::pages) return nullptr;
    AppModel& model = target();
    // Exactly one conversation must be selected and its thread present: with two selected, or one
    // whose thread is not there yet, the Find commands get no model.
    if (!isReady(model) || model.selection().size() != 1 || !model.thread()) return nullptr;
    return &model;
}

void AppMenus::exportCommand() {
    if (tour_.step() == Tour::Step::pages) return Workspace::beep();
    AppModel& model = target();
    // An export that is already showing also ends here, so pressing the shortcut twice beeps
    // instead of opening it again.
    if (!isReady(model) || model.selection().empty() || model.showExport()) return Workspace::beep();
    model.setShowExport(true);
    // Exporting during this step ends the tour. The model was picked and told to show its export
    // before the step changes, so the change cannot redirect the command to another model.
    if (tour_.step() == Tour::Step::yours) {
        tour_.setStep(std::nullopt);
        tour_.cleanUp();
    }
}

void AppMenus::find() {
    // An open thread gets its own find bar; without one the command falls back to the sidebar
    // search, provided the main model is ready.
    if (AppModel* model = shown()) {
        model->find().show();
        return;
    }
    if (tour_.step() != Tour::Step::pages && isReady(main_)) return ThreadFind::focusSidebarSearch();
    Workspace::beep();
}

void AppMenus::findNext(int direction) {
    // The direction is +1 for the next match and -1 for the previous one, passed on unchanged.
    if (AppModel* model = shown()) return model->find().step(direction);
    Workspace::beep();
}

void AppMenus::searchAllMessages() {
    // Unlike find(), this goes to the sidebar even when a thread is open, and it asks the target
    // model, sample included, whether it is ready.
    if (tour_.step() != Tour::Step::pages && isReady(target())) return ThreadFind::focusSidebarSearch();
    Workspace::beep();
}

void AppMenus::watchSample() {
    AppModel* sample = tour_.activeSample();
    // Returning early for the same sample keeps refresh from being connected twice, which would
    // run it twice for each change.
    if (watchedSample_ == sample) return;
    // watchedSample_ is a QPointer and turns null when the sample is destroyed, so disconnect is
    // not called on a dead object.
    if (watchedSample_) disconnect(watchedSample_, nullptr, this, nullptr);
    watchedSample_ = sample;
    if (sample) connect(sample, &AppModel::changed, this, &AppMenus::refresh);
}

void AppMenus::refresh() {
    const size_t selected = main_.selection().size();
    // The count appears from two conversations up: three selected give "Export 3 Conversations…",
    // one or none the plain title. While a sample is active the main model's selection does not
    // matter, so the title stays plain too.
    if (selected < 2 || tour_.activeSample())
        export_->setText(tr("Export…"));
    else
        export_->setText(tr("Export %1 Conversations…").arg(ScreenFormats::current().integer(int64_t(selected))));
    // Only loading rules verification out here, so a main model that ended in another state than
    // ready still offers it. An active sample disables it, because the command works on the main
    // model.
    verify_->setEnabled(main_.state().kind != AppModel::State::Kind::loading && !tour_.activeSample());
    reload_->setEnabled(isReady(main_));
    const RangeChoice range = main_.range();
    // setChecked does not emit triggered, so ticking an item here does not call setRange and loop
    // back. With a custom range every item is unticked.
    for (QAction* item : dates_->actions()) item->setChecked(range != RangeChoice::custom && item->data().toInt() == int(range));
}

// Searches the window's children at any depth and returns null for a name no action carries.
QAction* AppMenus::action(const QString& objectName) const { return window_.findChild<QAction*>(objectName); }

}  // namespace quirewell
