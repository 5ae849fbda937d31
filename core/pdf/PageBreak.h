#pragma once
// Starts a new page unless the current one is still empty; takes no space.

#include "core/pdf/Block.h"

namespace quirewell {

class PageBreak final : public Block {
public:
    static BlockRef make() { return std::make_shared<PageBreak>(); }

    double height(double) const override { return 0; }
    void draw(Canvas&, Point, double) const override {}
    bool pageBreakBefore() const override { return true; }
};

}  // namespace quirewell
