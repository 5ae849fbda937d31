#pragma once
// TranscriptView: what the detail pane shows for one open conversation: the
// thread view, or "No messages in these dates" when the range holds none.
// Rows are rebuilt only when the model publishes a new thread version.

#include <QStackedWidget>

#include <cstdint>

namespace quirewell {

class AppModel;
class ThreadView;
class UnavailableView;

class TranscriptView : public QStackedWidget {
    Q_OBJECT
public:
    explicit TranscriptView(AppModel& model, QWidget* parent = nullptr);

    ThreadView* threadView() const { return threadView_; }
    bool showsEmptyState() const;

private:
    void refresh();

    AppModel& model_;
    ThreadView* threadView_;
    UnavailableView* empty_;
    int64_t shownVersion_ = -1;
    bool shownSample_ = false;
};

}  // namespace quirewell
