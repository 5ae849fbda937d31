#include "core/pdf/Paginator.h"

#include <deque>

#include "core/pdf/Gap.h"

namespace quirewell {
namespace {

// Below this much room at a page's foot a block is not split but moved on.
constexpr double minimumSplitRoom = 30;

bool isGap(const BlockRef& block) { return dynamic_cast<const Gap*>(block.get()) != nullptr; }

}  // namespace

double Paginator::followingHead(const std::deque<BlockRef>& queue, double width) const {
    if (!keepAcrossGaps) return queue.front()->minHead(width);
    double gaps = 0;
    for (const BlockRef& next : queue) {
        if (!isGap(next)) return gaps + next->minHead(width);
        gaps += next->height(width);
    }
    return gaps;
}

std::vector<Paginator::Page> Paginator::paginate(const std::vector<BlockRef>& blocks) const {
    const double top = content.minY();
    const double bottom = content.maxY();
    const double width = content.width;

    std::vector<Page> pages(1);
    double y = top;
    const auto startPage = [&] {
        pages.emplace_back();
        y = top;
    };

    std::deque<BlockRef> queue(blocks.begin(), blocks.end());
    while (!queue.empty()) {
        BlockRef block = std::move(queue.front());
        queue.pop_front();
        if (block->pageBreakBefore() && !pages.back().empty()) startPage();

        const double h = block->height(width);
        if (h == 0) continue;
        const bool gap = isGap(block);
        if (gap && pages.back().empty()) continue;

        double need = h;
        if (block->keepWithNext() && !queue.empty()) need = h + followingHead(queue, width);
        if (y + need <= bottom) {
            pages.back().push_back({block, y});
            y += h;
            continue;
        }

        if (gap) {
            startPage();
            continue;
        }
        if (!block->keepWithNext() && bottom - y >= minimumSplitRoom) {
            if (auto parts = block->split(width, bottom - y)) {
                pages.back().push_back({parts->head, y});
                startPage();
                queue.push_front(std::move(parts->tail));
                continue;
            }
        }
        if (!pages.back().empty()) {
            startPage();
            queue.push_front(std::move(block));
            continue;
        }
        pages.back().push_back({block, y});  // taller than a page: it overflows a page of its own
        startPage();
    }
    if (pages.back().empty() && pages.size() > 1) pages.pop_back();
    return pages;
}

void Paginator::draw(const Page& page, Canvas& canvas) const {
    for (const Placed& placed : page) placed.block->draw(canvas, Point{content.x, placed.y}, content.width);
}

}  // namespace quirewell
