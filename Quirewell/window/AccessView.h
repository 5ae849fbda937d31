#pragma once
// The screen for a store that exists but is refused: what the permission is,
// three steps to make the Messages folder readable, and after 20 s Quit &
// Reopen. The model's access watch leaves this screen once the store opens.

#include <QTimer>
#include <QWidget>

class QPushButton;

namespace quirewell {

class AppModel;
class Spinner;
class Tour;

class AccessView : public QWidget {
    Q_OBJECT
public:
    AccessView(AppModel& model, Tour& tour, QWidget* parent = nullptr);
    ~AccessView() override;

    static constexpr int waitMilliseconds = 20000;
    // Ends the wait at once (tests and pictures).
    void finishWaiting();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* step(int number, QWidget* content);
    void refreshTour();

    AppModel& model_;
    Tour& tour_;
    QTimer wait_;
    Spinner* spinner_;
    QPushButton* reopen_;
    QPushButton* sampleLink_;
};

}  // namespace quirewell
