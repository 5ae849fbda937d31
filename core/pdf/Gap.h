#pragma once
// Vertical space between blocks. The paginator drops a gap at the top of a
// page and one that does not fit at its foot.

#include "core/pdf/Block.h"

namespace quirewell {

class Gap final : public Block {
public:
    explicit Gap(double size) : size_(size) {}
    static BlockRef make(double size) { return std::make_shared<Gap>(size); }

    double size() const { return size_; }
    double height(double) const override { return size_; }
    void draw(Canvas&, Point, double) const override {}

private:
    double size_;
};

}  // namespace quirewell
