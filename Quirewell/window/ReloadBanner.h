#pragma once
// The banner over the browser when a reload failed: the list on screen is the
// one from before, and the reason is shown with a way to try again.

#include <QWidget>

namespace quirewell {

class AppModel;
class Label;

class ReloadBanner : public QWidget {
    Q_OBJECT
public:
    ReloadBanner(AppModel& model, QWidget* parent = nullptr);
    // Shown while the failure is not empty.
    void setFailure(const QString& failure);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppModel& model_;
    Label* text_;
};

}  // namespace quirewell
