#pragma once
// The screen for a computer without a Messages history: where the history is
// read from, and Try Again.

#include <QWidget>

namespace quirewell {

class AppModel;

class MissingView : public QWidget {
    Q_OBJECT
public:
    MissingView(AppModel& model, QWidget* parent = nullptr);
};

}  // namespace quirewell
