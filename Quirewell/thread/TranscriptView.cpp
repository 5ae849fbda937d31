/*
 * Switches the detail pane between the thread's rows and a notice that advises choosing other
 * dates. Three model signals lead to one refresh, which the constructor also calls once for the
 * state already there.
 */
#include "Quirewell/thread/TranscriptView.h"

#include "Quirewell/model/AppModel.h"
#include "Quirewell/shared/UnavailableView.h"
#include "Quirewell/thread/ThreadView.h"

namespace quirewell {

TranscriptView::TranscriptView(AppModel& model, QWidget* parent) : QStackedWidget(parent), model_(model) {
    setObjectName("transcriptView");
    threadView_ = new ThreadView(&model_.find(), model_.words());
    empty_ = new UnavailableView("calendar", tr("No messages on these dates"), 360);
    empty_->setObjectName("noMessagesInDates");
    empty_->addDescription(tr("Choose other dates with the calendar button above."));
    addWidget(threadView_);
    addWidget(empty_);
    for (auto signal : {&AppModel::threadVersionChanged, &AppModel::threadItemsChanged, &AppModel::threadChanged})
        connect(&model_, signal, this, &TranscriptView::refresh);
    refresh();
}

bool TranscriptView::showsEmptyState() const { return currentWidget() == empty_; }

void TranscriptView::refresh() {
    const auto& thread = model_.thread();
    if (!thread) return;
    if (thread->messages.empty()) {
        setCurrentWidget(empty_);
        return;
    }
    setCurrentWidget(threadView_);
    // Several signals can report one version, so the rows are rebuilt only when the version or the
    // sample flag differs. The page switch above still runs, which brings the rows back after an
    // empty range.
    if (model_.threadVersion() == shownVersion_ && model_.isSample() == shownSample_) return;
    shownVersion_ = model_.threadVersion();
    shownSample_ = model_.isSample();
    threadView_->showThread(thread, model_.threadItems(), model_.isSample());
}

}  // namespace quirewell
