#pragma once
// The two-column browser: the sidebar of conversations and the detail pane,
// with the reload-failure banner above both.

#include <QWidget>

class QSplitter;

namespace quirewell {

class AppModel;
class Tour;

class BrowserView : public QWidget {
    Q_OBJECT
public:
    BrowserView(AppModel& model, Tour& tour, QWidget* parent = nullptr);

    QSplitter* splitter() const { return splitter_; }

private:
    QSplitter* splitter_;
};

}  // namespace quirewell
