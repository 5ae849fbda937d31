#pragma once
// AppMenus: the window's menu bar. The app menu comes first, then File, Edit,
// Dates and Help, with the standard items Qt does not provide built here.
// Titles and enabled states are refreshed on every change of the main model,
// the tour and the tour's sample, since shortcuts fire with the menus closed.

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;

namespace quirewell {

class AppModel;
class ThreadFind;
class Tour;

class AppMenus : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> checkForUpdates;
        std::function<void()> openSettings;
        std::function<void()> about;
    };

    AppMenus(QMainWindow& window, AppModel& main, Tour& tour, Hooks hooks);

    // The model the commands act on: the tour's sample while it has one.
    AppModel& target() const;
    // The model whose open thread the Find commands act on; none when no
    // single thread is open.
    AppModel* shown() const;

    void exportCommand();
    void find();
    void findNext(int direction);
    void searchAllMessages();

    void refresh();

    QAction* action(const QString& objectName) const;

private:
    QAction* add(QMenu* menu, const QString& name, const QString& title, const QKeySequence& keys,
                 std::function<void()> run);
    void buildAppMenu(QMenu* menu);
    void buildFileMenu(QMenu* menu);
    void buildEditMenu(QMenu* menu);
    void buildDatesMenu(QMenu* menu);
    void buildHelpMenu(QMenu* menu);
    void watchSample();

    QMainWindow& window_;
    AppModel& main_;
    Tour& tour_;
    Hooks hooks_;
    QPointer<AppModel> watchedSample_;
    QAction* export_ = nullptr;
    QAction* verify_ = nullptr;
    QAction* reload_ = nullptr;
    QActionGroup* dates_ = nullptr;
};

}  // namespace quirewell
