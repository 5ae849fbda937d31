#include "core/pdf/PageFlow.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <memory>

#include "core/pdf/TextMeasure.h"

namespace quirewell::PageFlow {
namespace {

// How long the caller waits for a piece before it asks the stop again.
constexpr auto stopPoll = std::chrono::milliseconds(40);

struct Slot {
    std::vector<BlockRef> blocks;
    std::future<void> done;
};

// The pieces in flight, each made and measured by a task of the pool. Leaving
// the scope abandons what is still queued and waits for what runs, since the
// tasks use the caller's pieces.
class InFlight {
public:
    // Laid-out texts take room: ahead of the drawing, one piece per worker and
    // two more, so that every worker has one while the next are placed.
    InFlight(const LayoutPieces& pieces, double width, WorkerPool& pool)
        : pieces_(pieces), width_(width), pool_(pool), limit_(pool.workers() + 2) {}
    ~InFlight() {
        abandoned_ = true;
        for (const auto& slot : slots_)
            if (slot->done.valid()) slot->done.wait();
    }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

    // The next piece's blocks, once made; asks the stop while it waits.
    std::vector<BlockRef> take(const Control& control) {
        fill();
        Slot& front = *slots_.front();
        while (front.done.wait_for(stopPoll) != std::future_status::ready) control.throwIfStopped();
        front.done.get();
        std::vector<BlockRef> blocks = std::move(front.blocks);
        slots_.pop_front();
        fill();
        return blocks;
    }

private:
    void fill() {
        while (next_ < pieces_.count() && slots_.size() < limit_) submit(next_++);
    }

    void submit(size_t index) {
        auto slot = std::make_unique<Slot>();
        Slot* filled = slot.get();
        // Without helpers, the caller's own measures keep the layouts its
        // drawing then uses.
        const bool measure = pool_.workers() > 0;
        filled->done = pool_.submit([this, filled, index, measure] {
            if (abandoned_) return;
            filled->blocks = pieces_.piece(index);
            if (!measure) return;
            const TextMeasure::DrawingAhead drawing;
            for (const BlockRef& block : filled->blocks) {
                if (abandoned_) return;
                block->height(width_);
            }
        });
        slots_.push_back(std::move(slot));
    }

    const LayoutPieces& pieces_;
    double width_;
    WorkerPool& pool_;
    size_t limit_;
    size_t next_ = 0;
    std::atomic<bool> abandoned_{false};
    std::deque<std::unique_ptr<Slot>> slots_;
};

}  // namespace

void run(const LayoutPieces& pieces, const Paginator& paginator, WorkerPool& pool, const Control& control,
         const OnPage& onPage) {
    InFlight ahead(pieces, paginator.content.width, pool);
    Paginator::Flow flow(paginator, onPage);
    const size_t count = pieces.count();
    for (size_t i = 0; i < count; ++i) {
        control.throwIfStopped();
        for (BlockRef& block : ahead.take(control)) flow.add(std::move(block));
        control.report(static_cast<double>(i + 1) / static_cast<double>(count));
    }
    flow.finish();
}

}  // namespace quirewell::PageFlow
