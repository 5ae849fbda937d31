#pragma once
// The first page of a book: an optional rounded photo, then the title in a
// large serif face, the subtitle and a line of counts, centred. As tall as
// the content area, so it has its page to itself.

#include <optional>
#include <string>

#include "core/graphics/Picture.h"
#include "core/pdf/Block.h"

namespace quirewell {

class BookCover final : public Block {
public:
    BookCover(std::string title, std::string subtitle, std::string detail, std::optional<Picture> photo,
              double pageHeight)
        : title_(std::move(title)),
          subtitle_(std::move(subtitle)),
          detail_(std::move(detail)),
          photo_(std::move(photo)),
          pageHeight_(pageHeight) {}
    template <typename... Args>
    static BlockRef make(Args&&... args) {
        return std::make_shared<BookCover>(std::forward<Args>(args)...);
    }

    const std::string& title() const { return title_; }
    const std::string& subtitle() const { return subtitle_; }
    const std::string& detail() const { return detail_; }
    const std::optional<Picture>& photo() const { return photo_; }
    // The photo's rectangle in a block drawn at `at` with `width`.
    Rect photoRect(Point at, double width) const;

    double height(double) const override { return pageHeight_; }
    void draw(Canvas& canvas, Point at, double width) const override;

private:
    std::string title_;
    std::string subtitle_;
    std::string detail_;
    std::optional<Picture> photo_;
    double pageHeight_;
};

}  // namespace quirewell
