#pragma once
// Cuts a list of blocks into pages: splits text where it may, keeps headings
// with what follows, drops gaps at page tops and feet.

#include <deque>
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

    // One list per page, in page order; at least one page.
    std::vector<Page> paginate(const std::vector<BlockRef>& blocks) const;
    // Draws a page's blocks at the content's left edge and width.
    void draw(const Page& page, Canvas& canvas) const;

private:
    double followingHead(const std::deque<BlockRef>& queue, double width) const;
};

}  // namespace quirewell
