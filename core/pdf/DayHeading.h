#pragma once
// A day's heading with a rule under it, kept on the page of what follows.

#include "core/graphics/AttributedText.h"
#include "core/pdf/Block.h"
#include "core/pdf/PreparedLayout.h"
#include "core/pdf/WidthMemo.h"

namespace quirewell {

class DayHeading final : public Block {
public:
    explicit DayHeading(AttributedText text) : text_(std::move(text)) {}
    static BlockRef make(AttributedText text) { return std::make_shared<DayHeading>(std::move(text)); }

    const AttributedText& text() const { return text_; }

    double height(double width) const override;
    void draw(Canvas& canvas, Point at, double width) const override;
    bool keepWithNext() const override { return true; }

private:
    double textHeight(double width) const;

    AttributedText text_;
    WidthMemo textHeight_;
    PreparedLayout layout_;
};

}  // namespace quirewell
