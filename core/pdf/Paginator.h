#pragma once
// Cuts a list of blocks into pages: splits text where it may, keeps headings
// with what follows, drops gaps at page tops and feet. Blocks may be handed
// over a few at a time (a `Flow`), and each page is handed on as soon as the
// next one begins, so a document of any length holds one page of blocks.

#include <deque>
#include <functional>
#include <vector>

#include "core/pdf/Block.h"
#include "core/pdf/Canvas.h"
#include "core/graphics/Geometry.h"

namespace quirewell {

struct Paginator {
    struct Placed {
        BlockRef block;  // a head piece when the block was split
        double y = 0;    // top edge in page coordinates; x is the content's left edge
    };
    using Page = std::vector<Placed>;

    Size pageSize;
    Rect content;  // only this takes part in the placement
    // A keep-with-next block also needs room for the gaps after it and the
    // head of the first block past them.
    bool keepAcrossGaps = false;

    // The placement of blocks given in order; `onPage` gets each finished
    // page, in page order, on the thread that adds the blocks. The pages are
    // those `paginate` gives for all the blocks together.
    class Flow {
    public:
        using OnPage = std::function<void(Page&&)>;
        Flow(const Paginator& paginator, OnPage onPage);
        void add(BlockRef block);
        // Places what is left and hands on the last page; at least one page in all.
        void finish();

    private:
        // A keep-with-next block waits for the head of what follows it.
        bool canPlaceFront() const;
        void placeFront();
        void startPage();
        double followingHead(double width) const;

        const Paginator& paginator_;
        OnPage onPage_;
        std::deque<BlockRef> queue_;
        Page page_;
        double y_;
        bool finishing_ = false;
        bool handedOn_ = false;  // a page went to `onPage`
    };

    // One list per page, in page order; at least one page.
    std::vector<Page> paginate(const std::vector<BlockRef>& blocks) const;
    // Draws a page's blocks at the content's left edge and width.
    void draw(const Page& page, Canvas& canvas) const;
};

}  // namespace quirewell
