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

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();
    AppModel& model_;
    Label* text_;
};

}  // namespace quirewell
