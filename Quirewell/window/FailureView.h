#pragma once
// The screen for a store this app cannot read: what happened, the detail,
// and Try Again, Copy Details and Contact Support….

#include <QWidget>

namespace quirewell {

class AppModel;

class FailureView : public QWidget {
    Q_OBJECT
public:
    FailureView(AppModel& model, QWidget* parent = nullptr);

    // The version line, a line feed, then the detail unchanged.
    static QString details(const QString& detail);

private:
    AppModel& model_;
};

}  // namespace quirewell
