#pragma once
// A rounded picture at the message's side, with a dark label pill (a video's
// play mark and duration) and the reaction badge.

#include <optional>
#include <string>
#include <vector>

#include "core/graphics/AttributedText.h"
#include "core/graphics/Picture.h"
#include "core/pdf/Block.h"

namespace quirewell {

class PhotoBubble final : public Block {
public:
    PhotoBubble(Picture image, Size size, bool fromMe, std::vector<std::string> reactions,
                std::optional<AttributedText> label)
        : image_(std::move(image)),
          size_(size),
          fromMe_(fromMe),
          reactions_(std::move(reactions)),
          label_(std::move(label)) {}
    template <typename... Args>
    static BlockRef make(Args&&... args) {
        return std::make_shared<PhotoBubble>(std::forward<Args>(args)...);
    }

    Size size() const { return size_; }
    const std::vector<std::string>& reactions() const { return reactions_; }
    const std::optional<AttributedText>& label() const { return label_; }

    double height(double width) const override;
    void draw(Canvas& canvas, Point at, double width) const override;

private:
    Picture image_;
    Size size_;
    bool fromMe_;
    std::vector<std::string> reactions_;
    std::optional<AttributedText> label_;
};

}  // namespace quirewell
