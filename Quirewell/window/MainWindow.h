#pragma once
// MainWindow: the one window. It shows one screen for the state of the model
// it shows (the main model, or the tour's sample while the tour has one):
// loading, access, missing history, the browser, or the failure screen. A PDF
// dropped on it is verified.

#include <QMainWindow>
#include <QPointer>

class QMimeData;
class QStackedWidget;

namespace quirewell {

class AppModel;
class Tour;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    enum class Screen { loading, access, missing, browser, failed, tourWaiting, tourPages };

    MainWindow(AppModel& main, Tour& tour, QWidget* parent = nullptr);

    // The model whose screens are shown.
    AppModel& shownModel() const;
    Screen screen() const { return screen_; }
    QWidget* screenWidget() const { return screenWidget_; }

    static QString screenName(Screen screen);
    // A drop on the window; false when it is refused.
    bool drop(const QMimeData& data);

signals:
    void screenChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Screen screenFor(const AppModel& model) const;
    void refresh();
    void watch(AppModel& model);
    QWidget* makeScreen(Screen screen, AppModel& model);

    void presentExport();

    AppModel& main_;
    QPointer<QWidget> exportSheet_;
    Tour& tour_;
    QPointer<AppModel> watched_;
    Screen screen_ = Screen::loading;
    AppModel* screenModel_ = nullptr;
    QWidget* screenWidget_ = nullptr;
    QStackedWidget* stack_;
};

}  // namespace quirewell
