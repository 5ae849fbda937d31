#pragma once
// A text laid out at the block's width less a left inset; splits between lines.

#include <mutex>

#include "core/graphics/AttributedText.h"
#include "core/pdf/Block.h"
#include "core/pdf/WidthMemo.h"

namespace quirewell {

class TextLayout;

class TextBlock final : public Block {
public:
    explicit TextBlock(AttributedText text, double inset = 0, bool keep = false, bool breakBefore = false)
        : text_(std::move(text)), inset_(inset), keep_(keep), breakBefore_(breakBefore) {}
    static BlockRef make(AttributedText text, double inset = 0, bool keep = false, bool breakBefore = false) {
        return std::make_shared<TextBlock>(std::move(text), inset, keep, breakBefore);
    }

    const AttributedText& text() const { return text_; }
    double inset() const { return inset_; }

    double height(double width) const override;
    // Head and tail keep the inset; neither keeps `keep` or `breakBefore`.
    std::optional<BlockSplit> split(double width, double available) const override;
    void draw(Canvas& canvas, Point at, double width) const override;
    bool keepWithNext() const override { return keep_; }
    bool pageBreakBefore() const override { return breakBefore_; }

private:
    // The paginator asks for the height, maybe a split, and then the drawing,
    // all at one width: the layout of the last width serves them all.
    std::shared_ptr<const TextLayout> layout(double width) const;

    mutable std::mutex memoLock_;
    mutable std::shared_ptr<const TextLayout> memoLayout_;
    mutable double memoWidth_ = -1;
    WidthMemo measured_;  // heights measured ahead on another thread, or kept once drawn

    AttributedText text_;
    double inset_;
    bool keep_;
    bool breakBefore_;
};

}  // namespace quirewell
