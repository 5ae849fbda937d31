// AppModel: the selection, the date range and the open thread with its rows.

#include <QDateTime>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/Jobs.h"
#include "Quirewell/model/RangeDates.h"

namespace quirewell {

// An equal selection returns without a reload; openHit therefore loads by itself when only the
// range changed.
void AppModel::setSelection(std::set<std::string> selection) {
    if (selection_ == selection) return;
    selection_ = std::move(selection);
    notify(&AppModel::selectionChanged);
    selectionDidChange();
}

// With a search active, selecting a single conversation found through its messages aims the find
// bar at its first match and widens the range if that message lies outside it. In any other case
// the target is cleared, so that one left from an earlier hit does not linger.
void AppModel::selectionDidChange() {
    if (selection_.size() == 1 && !SearchQuery(search_).isEmpty()) {
        const std::string& id = *selection_.begin();
        for (const MessageMatch& match : messageMatches()) {
            if (match.id() != id) continue;
            aimFind(match.hit);
            if (!dateRange().contains(match.hit.date)) {
                // Without the hold, setRange would start a load that the one below overtakes at
                // once.
                holdLoad_ = true;
                setRange(RangeChoice::all);
                holdLoad_ = false;
            }
            loadThread();
            return;
        }
    }
    find_->setTarget(std::nullopt);
    loadThread();
}

void AppModel::setRange(RangeChoice range) {
    if (range_ == range) return;
    range_ = range;
    notify(&AppModel::rangeChanged);
    // A custom range starts no load here. Its dates come through setCustomStart and setCustomEnd,
    // which only store and signal them.
    if (range != RangeChoice::custom && !holdLoad_) loadThread();
}

void AppModel::setCustomStart(Date date) {
    // Set before the comparison, so picking the date already shown counts as a choice too.
    customStartChosen_ = true;
    if (customStart_ == date) return;
    customStart_ = date;
    notify(&AppModel::customStartChanged);
}

void AppModel::setCustomEnd(Date date) {
    if (customEnd_ == date) return;
    customEnd_ = date;
    notify(&AppModel::customEndChanged);
}

// Worked out afresh from the clock at each call, so "last 30 days" moves on while the application
// runs.
DateRange AppModel::dateRange() const {
    const Date now = Date::fromUnixMilliseconds(QDateTime::currentMSecsSinceEpoch());
    return RangeDates::range(range_, now, timeZone(), customStart_, customEnd_);
}

// Follows the order of the conversation list, not that of the ids; a selected id that is no longer
// listed is skipped.
std::vector<Conversation> AppModel::selectedConversations() const {
    std::vector<Conversation> selected;
    for (const Conversation& conversation : *conversations_)
        if (selection_.count(conversation.id)) selected.push_back(conversation);
    return selected;
}

// Conversations without a first date are passed over; none when no conversation has one.
std::optional<Date> AppModel::oldestMessage() const {
    std::optional<Date> oldest;
    for (const Conversation& conversation : *conversations_)
        if (conversation.firstDate && (!oldest || *conversation.firstDate < *oldest)) oldest = conversation.firstDate;
    return oldest;
}

// Loads a thread only when a library is open and exactly one listed conversation is selected;
// otherwise the transcript is emptied.
void AppModel::loadThread() {
    const Conversation* chosen = nullptr;
    if (library_ && selection_.size() == 1)
        for (const Conversation& conversation : *conversations_)
            if (conversation.id == *selection_.begin()) {
                chosen = &conversation;
                break;
            }
    if (!chosen) {
        // A load still under way must not bring back a thread for the old selection.
        ++threadToken_;
        overtake(threadStop_);
        setThread(nullptr);
        setThreadLoading(false);
        return;
    }
    // The token marks this load as the current one and the flag stops the one before. The token is
    // what decides, as a stopped load still posts its result.
    const uint64_t token = ++threadToken_;
    const std::shared_ptr<StopFlag> stop = overtake(threadStop_);
    const DateRange range = dateRange();
    // On a reload of the same conversation the old thread stays until the new one arrives; that of
    // another conversation goes at once.
    if (!thread_ || thread_->conversation.id != chosen->id) setThread(nullptr);
    setThreadLoading(true);
    queue_->send([access = services_.store, library = library_, conversation = *chosen, range, token, stop,
                  link = link_] {
        auto rows = std::make_shared<ThreadRows>();
        try {
            auto thread = std::make_shared<const MessageThread>(
                access->thread(*library, conversation, range, Jobs::control(*stop)));
            // The rows are built here on the queue, and before the thread is moved away on the
            // next line.
            rows->items = ThreadItem::list(*thread);
            rows->thread = std::move(thread);
        } catch (const std::exception&) {
            // No thread (or a stopped load, whose token is stale): the transcript shows none.
        }
        // Posted after a failure as well, with no thread in it, so that threadLoaded ends the
        // loading state.
        link->post([rows, token](AppModel& model) mutable { model.threadLoaded(std::move(rows), token); });
    });
}

// Sets the flag of the job before and puts a fresh one in its place. The earlier job shares
// ownership of its own flag, so it can go on reading it after the replacement.
std::shared_ptr<StopFlag> AppModel::overtake(std::shared_ptr<StopFlag>& flag) {
    if (flag) flag->set();
    flag = std::make_shared<StopFlag>();
    return flag;
}

void AppModel::threadLoaded(std::shared_ptr<ThreadRows> rows, uint64_t token) {
    if (token != threadToken_) {
        releaseOn(*queue_, std::move(rows));
        return;
    }
    // Copied first, because the rows are moved away on the next line. The rows go in before the
    // thread, so whoever hears threadChanged finds the rows that belong to it.
    std::shared_ptr<const MessageThread> thread = rows->thread;
    setThreadRows(std::move(rows));
    ++threadVersion_;
    notify(&AppModel::threadVersionChanged);
    setThread(std::move(thread));
    setThreadLoading(false);
}

void AppModel::setThread(std::shared_ptr<const MessageThread> thread) {
    // Compared before the exchange, which moves the argument away. The find bar is attached again
    // even when the thread is the same.
    const bool same = thread_ == thread;
    releaseOn(*queue_, std::exchange(thread_, std::move(thread)));
    if (!same) notify(&AppModel::threadChanged);
    find_->attach(thread_);
}

void AppModel::setThreadRows(std::shared_ptr<const ThreadRows> rows) {
    releaseOn(*queue_, std::exchange(threadRows_, std::move(rows)));
    notify(&AppModel::threadItemsChanged);
}

void AppModel::setThreadLoading(bool loading) {
    if (threadLoading_ == loading) return;
    threadLoading_ = loading;
    notify(&AppModel::threadLoadingChanged);
}

}  // namespace quirewell
