#pragma once
// A month's heading in a book. It always stays with what follows, never
// splits, and gives the renderer its running title.

#include <string>

#include "core/pdf/TextBlock.h"

namespace quirewell {

class ChapterHeading final : public Block {
public:
    ChapterHeading(std::string month, std::shared_ptr<const TextBlock> heading)
        : month_(std::move(month)), heading_(std::move(heading)) {}
    static BlockRef make(std::string month, std::shared_ptr<const TextBlock> heading) {
        return std::make_shared<ChapterHeading>(std::move(month), std::move(heading));
    }

    const std::string& month() const { return month_; }
    const TextBlock& heading() const { return *heading_; }

    double height(double width) const override { return heading_->height(width); }
    void draw(Canvas& canvas, Point at, double width) const override { heading_->draw(canvas, at, width); }
    bool keepWithNext() const override { return true; }

private:
    std::string month_;
    std::shared_ptr<const TextBlock> heading_;
};

}  // namespace quirewell
