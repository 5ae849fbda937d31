/*
 * Places a stream of blocks down successive pages. `add` queues a block and places from the front
 * as long as the blocks still to come cannot matter; `finish` places the rest and hands on the
 * last page. Split tails and blocks that did not fit return to the front of the queue and are
 * placed again on the new page.
 */
#include "core/pdf/Paginator.h"

#include "core/pdf/Gap.h"

namespace quirewell {
namespace {

// Below this much room at a page's foot a block is not split but moved on.
constexpr double minimumSplitRoom = 30;

bool isGap(const BlockRef& block) { return dynamic_cast<const Gap*>(block.get()) != nullptr; }

}  // namespace

Paginator::Flow::Flow(const Paginator& paginator, OnPage onPage)
    : paginator_(paginator), onPage_(std::move(onPage)), y_(paginator.content.minY()) {}

void Paginator::Flow::add(BlockRef block) {
    queue_.push_back(std::move(block));
    while (!queue_.empty() && canPlaceFront()) placeFront();
}

void Paginator::Flow::finish() {
    finishing_ = true;
    while (!queue_.empty()) placeFront();
    // Only the last page can be empty, and it counts when it is the only one.
    if (!page_.empty() || !handedOn_) onPage_(std::move(page_));
    page_.clear();
}

// A block kept with its next waits until a block other than a gap is queued, since that block's
// head decides whether both fit.
bool Paginator::Flow::canPlaceFront() const {
    if (finishing_ || !queue_.front()->keepWithNext()) return true;
    for (size_t i = 1; i < queue_.size(); ++i)
        if (!isGap(queue_[i])) return true;
    return false;
}

// The page and position are reset before the callback runs, so the flow is ready for the next page
// by then.
void Paginator::Flow::startPage() {
    handedOn_ = true;
    Page done = std::move(page_);
    page_.clear();
    y_ = paginator_.content.minY();
    onPage_(std::move(done));
}

// Called once the block being placed has left the queue, so the front is its follower.
double Paginator::Flow::followingHead(double width) const {
    if (!paginator_.keepAcrossGaps) return queue_.front()->minHead(width);
    double gaps = 0;
    for (const BlockRef& next : queue_) {
        if (!isGap(next)) return gaps + next->minHead(width);
        gaps += next->height(width);
    }
    return gaps;
}

void Paginator::Flow::placeFront() {
    const double bottom = paginator_.content.maxY();
    const double width = paginator_.content.width;

    BlockRef block = std::move(queue_.front());
    queue_.pop_front();
    if (block->pageBreakBefore() && !page_.empty()) startPage();

    const double h = block->height(width);
    // Must come after the page-break test: a `PageBreak` has no height and would otherwise have no
    // effect.
    if (h == 0) return;
    const bool gap = isGap(block);
    if (gap && page_.empty()) return;

    double need = h;
    // A heading of 20 with a gap of 8 and a following head of 30 needs 58 when kept across gaps,
    // though it advances `y_` by only 20.
    if (block->keepWithNext() && !queue_.empty()) need = h + followingHead(width);
    if (y_ + need <= bottom) {
        page_.push_back({block, y_});
        y_ += h;
        return;
    }

    // A gap that does not fit ends the page and is dropped, so the next page starts without it.
    if (gap) {
        startPage();
        return;
    }
    if (!block->keepWithNext() && bottom - y_ >= minimumSplitRoom) {
        if (auto parts = block->split(width, bottom - y_)) {
            page_.push_back({parts->head, y_});
            startPage();
            queue_.push_front(std::move(parts->tail));
            return;
        }
    }
    if (!page_.empty()) {
        startPage();
        // Tried again on an empty page, where it either fits, is split or overflows, so this
        // cannot repeat endlessly.
        queue_.push_front(std::move(block));
        return;
    }
    page_.push_back({block, y_});  // taller than a page: it overflows a page of its own
    startPage();
}

std::vector<Paginator::Page> Paginator::paginate(const std::vector<BlockRef>& blocks) const {
    std::vector<Page> pages;
    Flow flow(*this, [&](Page&& page) { pages.push_back(std::move(page)); });
    for (const BlockRef& block : blocks) flow.add(block);
    flow.finish();
    return pages;
}

void Paginator::draw(const Page& page, Canvas& canvas) const {
    for (const Placed& placed : page) placed.block->draw(canvas, Point{content.x, placed.y}, content.width);
}

}  // namespace quirewell
