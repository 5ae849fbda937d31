#pragma once
// A chat bubble of text: blue at the right edge for the user's own messages,
// grey at the left for everyone else's, dashed without fill for unsent ones.
// Splits between lines; the reaction badge stays on the first piece.

#include <string>
#include <vector>

#include "core/graphics/AttributedText.h"
#include "core/pdf/Block.h"
#include "core/pdf/PreparedLayout.h"
#include "core/pdf/WidthMemo.h"

namespace quirewell {

class BubbleBlock final : public Block {
public:
    BubbleBlock(AttributedText text, bool fromMe, std::vector<std::string> reactions, bool dashed,
                double maxFraction = 0.7)
        : text_(std::move(text)),
          fromMe_(fromMe),
          reactions_(std::move(reactions)),
          dashed_(dashed),
          maxFraction_(maxFraction) {}
    template <typename... Args>
    static BlockRef make(Args&&... args) {
        return std::make_shared<BubbleBlock>(std::forward<Args>(args)...);
    }

    const AttributedText& text() const { return text_; }
    bool fromMe() const { return fromMe_; }
    const std::vector<std::string>& reactions() const { return reactions_; }
    bool dashed() const { return dashed_; }

    // The bubble's width at a block width.
    double bubbleWidth(double width) const;

    double height(double width) const override;
    std::optional<BlockSplit> split(double width, double available) const override;
    void draw(Canvas& canvas, Point at, double width) const override;

private:
    double allowance() const { return reactions_.empty() ? 0 : 9; }
    double textHeight(double width) const;
    void prepareAhead(double width) const;

    AttributedText text_;
    bool fromMe_;
    std::vector<std::string> reactions_;
    bool dashed_;
    double maxFraction_;
    WidthMemo naturalWidth_;  // the same at every width
    WidthMemo textHeight_;
    PreparedLayout layout_;
};

}  // namespace quirewell
