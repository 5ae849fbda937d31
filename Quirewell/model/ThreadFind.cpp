/*
 * Finds text in the attached thread and keeps the matches, the current one and the scroll requests
 * for the views. Changes of text, visibility or thread lead to refresh(), which clears, starts an
 * index build on the worker queue, or matches at once with the finder it has. A finished build
 * comes back through the link to indexBuilt(), which refreshes again. Matches are positions in the
 * thread's messages, while the current match is also remembered by message id, which outlasts a
 * new query or thread.
 */
#include "Quirewell/model/ThreadFind.h"

#include <QCoreApplication>

#include <algorithm>

#include "Quirewell/model/WindowServices.h"

namespace quirewell {

ThreadFind::ThreadFind(QObject* parent)
    : QObject(parent), queue_(std::make_shared<SerialQueue>("quirewell.find")), link_(ResultLink<ThreadFind>::make(this)) {}

ThreadFind::~ThreadFind() {
    // Cut first, so that a build still running cannot post to an object being destroyed. The queue
    // still runs the release sent next, since dropping its handle drops no work.
    link_->cut();
    releaseOnQueue(std::move(finder_));
}

void ThreadFind::setShown(bool shown) {
    if (isShown_ == shown) return;
    isShown_ = shown;
    emit isShownChanged();
    emit changed();
}

void ThreadFind::setText(const std::string& text) {
    if (text_ == text) return;
    text_ = text;
    emit textChanged();
    emit changed();
    refresh();
}

std::optional<QString> ThreadFind::status(const std::function<QString(int64_t)>& number) const {
    // Without a finder the index is still to come, so there is no status yet rather than a false
    // "Not found".
    if (!isShown_ || query_.isEmpty() || !finder_) return std::nullopt;
    if (!current_) return QCoreApplication::translate("ThreadFind", "Not found");
    const auto text = [&](size_t n) { return number ? number(int64_t(n)) : QString::number(n); };
    // The current index counts from 0: index 2 among 12 matches reads "3 of 12".
    return QCoreApplication::translate("ThreadFind", "%1 of %2").arg(text(*current_ + 1), text(matches_.size()));
}

void ThreadFind::show() {
    setShown(true);
    // Counted up even when the bar is already shown, so asking again still moves the focus.
    ++focusRequest_;
    emit focusRequestChanged();
    emit changed();
    refresh();
}

void ThreadFind::hide() {
    setShown(false);
    target_.reset();
    refresh();
}

void ThreadFind::attach(std::shared_ptr<const MessageThread> thread) {
    // Makes a build under way for the old thread stale; with building_ cleared below, refresh()
    // can start one for the new thread without waiting.
    ++generation_;
    thread_ = std::move(thread);
    releaseOnQueue(std::move(finder_));
    finder_.reset();
    building_ = false;
    refresh();
}

void ThreadFind::refresh() {
    query_ = SearchQuery(text_);
    if (!isShown_ || query_.isEmpty() || !thread_) {
        clear();
        return;
    }
    // The query is not handed to the build: indexBuilt() calls refresh() again, which reads the
    // text as it is by then.
    if (!finder_) {
        index();
        return;
    }
    std::vector<size_t> found = finder_->matches(query_);
    const auto& positions = finder_->positions();
    std::optional<size_t> chosen;
    auto positionOf = [&](std::optional<int64_t> id) -> std::optional<size_t> {
        if (!id) return std::nullopt;
        auto it = positions.find(*id);
        if (it == positions.end()) return std::nullopt;
        return it->second;
    };
    // The target comes first and is used once, then the match nearest the last current message,
    // then the last match. A target missing from the positions is kept for a later refresh.
    if (auto targetPosition = positionOf(target_)) {
        chosen = nearest(found, *targetPosition);
        target_.reset();
    } else if (auto currentPosition = positionOf(currentID_)) {
        chosen = nearest(found, *currentPosition);
    } else if (!found.empty()) {
        chosen = found.size() - 1;
    }
    matchIDs_.clear();
    matchIDs_.reserve(found.size());
    for (size_t position : found) matchIDs_.push_back(thread_->messages[position].id);
    // The matches came by position, but highlight() searches by id and needs them sorted that way.
    std::sort(matchIDs_.begin(), matchIDs_.end());
    // Read before found is moved away in the next line.
    const std::optional<size_t> currentPosition = chosen ? std::optional(found[*chosen]) : std::nullopt;
    publishMatches(std::move(found));
    publishCurrent(chosen);
    if (!currentPosition) {
        currentID_.reset();
        return;
    }
    currentID_ = thread_->messages[*currentPosition].id;
    requestScroll();
}

void ThreadFind::clear() {
    if (!matches_.empty()) publishMatches({});
    matchIDs_.clear();
    if (current_) publishCurrent(std::nullopt);
    // While the bar is shown the id survives an emptied text, so the next query starts near the
    // same message.
    if (!isShown_) currentID_.reset();
}

void ThreadFind::step(int direction) {
    if (!isShown_ || matches_.empty() || !thread_) {
        WindowServices::installed().beep();
        return;
    }
    const auto count = static_cast<int64_t>(matches_.size());
    // With no current match the base lies just outside the list: among 5 matches, forward gives 0
    // and backward gives 4. Adding the count before the second remainder wraps a negative result,
    // so a step back from 0 also gives 4.
    const int64_t base = current_ ? static_cast<int64_t>(*current_) : (direction > 0 ? -1 : count);
    const int64_t next = ((base + direction) % count + count) % count;
    publishCurrent(static_cast<size_t>(next));
    currentID_ = thread_->messages[matches_[static_cast<size_t>(next)]].id;
    requestScroll();
}

std::optional<ThreadFind::Highlight> ThreadFind::highlight(int64_t messageID) const {
    if (!isShown_ || !std::binary_search(matchIDs_.begin(), matchIDs_.end(), messageID)) return std::nullopt;
    return Highlight{query_, currentID_ == messageID};
}

void ThreadFind::focusSidebarSearch() {
    WindowServices& window = WindowServices::installed();
    if (!window.focusSidebarSearch()) window.beep();
}

std::optional<size_t> ThreadFind::nearest(const std::vector<size_t>& matches, size_t position) {
    if (matches.empty()) return std::nullopt;
    const size_t lo = static_cast<size_t>(std::lower_bound(matches.begin(), matches.end(), position) - matches.begin());
    if (lo == matches.size()) return matches.size() - 1;
    if (lo == 0 || matches[lo] == position) return lo;
    // A tie goes to the later match: for matches 2, 6, 10 and position 4 both gaps are 2, so 6 is
    // chosen; position 3 gives 2.
    return position - matches[lo - 1] < matches[lo] - position ? lo - 1 : lo;
}

void ThreadFind::index() {
    if (building_) return;
    building_ = true;
    const uint64_t generation = generation_;
    // The job shares ownership of the thread, so attach() may replace it during the build, and it
    // holds the link instead of this object.
    queue_->send([thread = thread_, generation, link = link_] {
        auto finder = std::make_shared<const ThreadFinder>(*thread);
        link->post([finder, generation](ThreadFind& find) mutable { find.indexBuilt(std::move(finder), generation); });
    });
}

void ThreadFind::indexBuilt(std::shared_ptr<const ThreadFinder> finder, uint64_t generation) {
    // Leaves building_ alone, as it may now stand for the newer thread's build.
    if (generation != generation_) {
        releaseOnQueue(std::move(finder));
        return;
    }
    building_ = false;
    finder_ = std::move(finder);
    refresh();
}

void ThreadFind::publishMatches(std::vector<size_t> matches) {
    matches_ = std::move(matches);
    emit matchesChanged();
    emit changed();
}

void ThreadFind::publishCurrent(std::optional<size_t> current) {
    current_ = current;
    emit currentChanged();
    emit changed();
}

void ThreadFind::requestScroll() {
    ++scrollRequest_;
    emit scrollRequestChanged();
    emit changed();
}

// Moves the reference into a job so that freeing a large index does not hold up the caller's
// thread.
void ThreadFind::releaseOnQueue(std::shared_ptr<const ThreadFinder> finder) {
    if (finder) queue_->send([finder = std::move(finder)]() mutable { finder.reset(); });
}

}  // namespace quirewell
