#pragma once
// The banner over the browser when a reload failed: the list on screen is the
// one from before, and the reason is shown with a way to try again.

#include "Quirewell/window/Banner.h"

namespace quirewell {

class AppModel;

class ReloadBanner : public Banner {
    Q_OBJECT
public:
    ReloadBanner(AppModel& model, QWidget* parent = nullptr);
    // Shown while the failure is not empty.
    void setFailure(const QString& failure);

private:
    AppModel& model_;
};

}  // namespace quirewell
