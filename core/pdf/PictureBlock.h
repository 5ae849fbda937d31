#pragma once
// An attachment picture with its caption under it; without a picture, a
// tinted placeholder panel.

#include <optional>

#include "core/graphics/AttributedText.h"
#include "core/graphics/Picture.h"
#include "core/pdf/Block.h"
#include "core/pdf/WidthMemo.h"

namespace quirewell {

struct Bitmap;

class PictureBlock final : public Block {
public:
    PictureBlock(std::optional<Picture> image, Size size, std::optional<AttributedText> caption, double radius,
                 bool alignRight = false, std::optional<AttributedText> placeholder = std::nullopt)
        : image_(std::move(image)),
          size_(size),
          caption_(std::move(caption)),
          radius_(radius),
          alignRight_(alignRight),
          placeholder_(std::move(placeholder)) {}
    template <typename... Args>
    static BlockRef make(Args&&... args) {
        return std::make_shared<PictureBlock>(std::forward<Args>(args)...);
    }

    // The drawn size of a picture fitted into the box: scaled (up or down) to
    // the box's width or height, floored to whole points.
    static Size fit(const std::optional<Picture>& image, double maxWidth, double maxHeight);
    // A picture that prints as the JPEG it was decoded from, else as its pixels
    // laid on white.
    static std::optional<Picture> printable(const Bitmap& bitmap);

    const std::optional<Picture>& image() const { return image_; }
    Size size() const { return size_; }
    const std::optional<AttributedText>& caption() const { return caption_; }

    double height(double width) const override;
    void draw(Canvas& canvas, Point at, double width) const override;

private:
    std::optional<Picture> image_;
    Size size_;
    std::optional<AttributedText> caption_;
    double radius_;
    bool alignRight_;
    std::optional<AttributedText> placeholder_;
    WidthMemo captionHeight_;
};

}  // namespace quirewell
