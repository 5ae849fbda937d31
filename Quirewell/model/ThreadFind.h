#pragma once
// ThreadFind: the find bar of the open conversation: the text typed, the
// messages of the thread that match it, which match is current, and two
// counters that ask the views to scroll to the current match or to focus the
// find field. The index of a thread is built once, off the main thread, when
// the bar first searches it.
//
// Main thread only. Every published field notifies after it changed, then
// changed() follows.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Quirewell/model/ResultLink.h"
#include "Quirewell/model/SerialQueue.h"
#include "core/library/MessageThread.h"
#include "core/library/SearchQuery.h"
#include "core/library/ThreadFinder.h"

namespace quirewell {

class ThreadFind : public QObject {
    Q_OBJECT

public:
    explicit ThreadFind(QObject* parent = nullptr);
    ~ThreadFind() override;

    // Published.
    bool isShown() const { return isShown_; }
    const std::string& text() const { return text_; }
    // Positions in the thread's messages of the matching ones, ascending.
    const std::vector<size_t>& matches() const { return matches_; }
    // Index into matches().
    std::optional<size_t> current() const { return current_; }
    int scrollRequest() const { return scrollRequest_; }
    int focusRequest() const { return focusRequest_; }

    // Plain state.
    const SearchQuery& query() const { return query_; }
    std::optional<int64_t> currentID() const { return currentID_; }
    std::optional<int64_t> target() const { return target_; }
    const std::shared_ptr<const MessageThread>& thread() const { return thread_; }
    bool isBuilding() const { return building_; }
    bool hasFinder() const { return finder_ != nullptr; }
    uint64_t generation() const { return generation_; }

    // Stores the flag; the caller refreshes.
    void setShown(bool shown);
    // A changed text refreshes.
    void setText(const std::string& text);
    void setTarget(std::optional<int64_t> messageID) { target_ = messageID; }

    // "Not found" or "%1 of %2" while the bar searches an indexed thread; the
    // counts are written by `number` (the screen's grouping), plain without it.
    std::optional<QString> status(const std::function<QString(int64_t)>& number = {}) const;

    void show();
    // Escape or "Done": hidden, no target, refreshed.
    void hide();
    void attach(std::shared_ptr<const MessageThread> thread);
    void refresh();
    // +1 or -1, wrapping; the beep when there is nothing to step.
    void step(int direction);

    struct Highlight {
        SearchQuery query;
        bool isCurrent = false;
    };
    std::optional<Highlight> highlight(int64_t messageID) const;

    // Focuses the sidebar's search field, or beeps.
    static void focusSidebarSearch();
    // The index in `matches` nearest to `position`; a tie goes to the later one.
    static std::optional<size_t> nearest(const std::vector<size_t>& matches, size_t position);

    // Runs on the find queue; tests hold it with a gate job.
    SerialQueue& queue() { return *queue_; }

signals:
    void isShownChanged();
    void textChanged();
    void matchesChanged();
    void currentChanged();
    void scrollRequestChanged();
    void focusRequestChanged();
    void changed();

private:
    void clear();
    void index();
    void indexBuilt(std::shared_ptr<const ThreadFinder> finder, uint64_t generation);
    void publishMatches(std::vector<size_t> matches);
    void publishCurrent(std::optional<size_t> current);
    void requestScroll();
    void releaseOnQueue(std::shared_ptr<const ThreadFinder> finder);

    bool isShown_ = false;
    std::string text_;
    std::vector<size_t> matches_;
    std::optional<size_t> current_;
    int scrollRequest_ = 0;
    int focusRequest_ = 0;

    SearchQuery query_;
    std::vector<int64_t> matchIDs_;  // sorted
    std::optional<int64_t> currentID_;
    std::shared_ptr<const MessageThread> thread_;
    std::shared_ptr<const ThreadFinder> finder_;
    bool building_ = false;
    std::optional<int64_t> target_;
    uint64_t generation_ = 0;
    std::shared_ptr<SerialQueue> queue_;
    std::shared_ptr<ResultLink<ThreadFind>> link_;
};

}  // namespace quirewell
