#pragma once
// A day's heading with a rule under it, kept on the page of what follows. The
// first day of a month names the month for the outline.

#include "core/graphics/AttributedText.h"
#include "core/pdf/Block.h"
#include "core/pdf/PreparedLayout.h"
#include "core/pdf/WidthMemo.h"

namespace quirewell {

class DayHeading final : public Block {
public:
    explicit DayHeading(AttributedText text, std::string month = {})
        : text_(std::move(text)), month_(std::move(month)) {}
    static BlockRef make(AttributedText text, std::string month = {}) {
        return std::make_shared<DayHeading>(std::move(text), std::move(month));
    }

    const AttributedText& text() const { return text_; }
    const std::string& month() const { return month_; }

    double height(double width) const override;
    void draw(Canvas& canvas, Point at, double width) const override;
    bool keepWithNext() const override { return true; }

private:
    double textHeight(double width) const;

    AttributedText text_;
    std::string month_;
    WidthMemo textHeight_;
    PreparedLayout layout_;
};

}  // namespace quirewell
