#pragma once
// A small line of text in a book: a time, a group event, a sender's name, a
// reply quote (with a bar), an edit note or the colophon.

#include "core/graphics/AttributedText.h"
#include "core/pdf/Block.h"
#include "core/pdf/PreparedLayout.h"
#include "core/pdf/WidthMemo.h"

namespace quirewell {

class NoteLine final : public Block {
public:
    enum class Side { left, right, center };

    NoteLine(AttributedText text, Side side, double top, bool keep, bool bar)
        : text_(std::move(text)), side_(side), top_(top), keep_(keep), bar_(bar) {}
    template <typename... Args>
    static BlockRef make(Args&&... args) {
        return std::make_shared<NoteLine>(std::forward<Args>(args)...);
    }

    const AttributedText& text() const { return text_; }
    Side side() const { return side_; }

    double height(double width) const override;
    void draw(Canvas& canvas, Point at, double width) const override;
    bool keepWithNext() const override { return keep_; }

private:
    double lineWidth(double width) const;

    AttributedText text_;
    Side side_;
    double top_;
    bool keep_;
    bool bar_;
    WidthMemo naturalWidth_;  // the same at every width
    WidthMemo textHeight_;
    PreparedLayout layout_;
};

}  // namespace quirewell
