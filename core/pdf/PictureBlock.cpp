/*
 * Sizes, converts and draws a picture with its caption, or a dashed panel in its place. The size
 * is fixed beforehand, usually through fit, and printable makes a Picture from decoded pixels.
 * height and draw share the same gaps, 4 points above the caption and 6 at the bottom, so a change
 * to one needs the other.
 */
#include "core/pdf/PictureBlock.h"

#include <algorithm>
#include <cmath>

#include "core/graphics/Bitmap.h"
#include "core/pdf/Canvas.h"
#include "core/pdf/TextMeasure.h"

namespace quirewell {

// The smaller scale wins, so both sides fit: 400 by 300 in a box of 200 by 300 gives 200 by 150. A
// very flat picture can floor to a height of 0, which draw then leaves out.
Size PictureBlock::fit(const std::optional<Picture>& image, double maxWidth, double maxHeight) {
    if (!image || image->width() <= 0 || image->height() <= 0) return Size{std::min(200.0, maxWidth), 60};
    const double scale = std::min(maxHeight / image->height(), maxWidth / image->width());
    return Size{std::floor(image->width() * scale), std::floor(image->height() * scale)};
}

std::optional<Picture> PictureBlock::printable(const Bitmap& bitmap) {
    if (bitmap.jpeg)
        if (auto picture = Picture::fromJpeg(*bitmap.jpeg)) return picture;
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.rgba.size() != bitmap.stride() * bitmap.height)
        return std::nullopt;
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(bitmap.width) * bitmap.height * 3);
    for (size_t i = 0; i + 3 < bitmap.rgba.size(); i += 4) {
        const unsigned alpha = bitmap.rgba[i + 3];
        // Blends with white, and the 127 rounds to the nearest: 200 at alpha 128 gives 58112 /
        // 255, so 227.
        for (size_t c = 0; c < 3; ++c)
            rgb.push_back(static_cast<uint8_t>((bitmap.rgba[i + c] * alpha + 255 * (255 - alpha) + 127) / 255));
    }
    return Picture::fromRgb(bitmap.width, bitmap.height, std::move(rgb));
}

double PictureBlock::height(double width) const {
    double h = size_.height + 6;
    if (caption_) h += 4 + captionHeight_.at(width, [&] { return TextMeasure::height(*caption_, width); });
    return h;
}

void PictureBlock::draw(Canvas& canvas, Point at, double width) const {
    const double px = alignRight_ ? at.x + width - size_.width : at.x;
    const Rect frame{px, at.y, size_.width, size_.height};
    // Moved in by half the line's width, so that the stroke stays inside the frame.
    const Rect inset{frame.x + 0.25, frame.y + 0.25, frame.width - 0.5, frame.height - 0.5};
    // A size that floored to nothing draws nothing: cairo cannot scale a picture to zero.
    const bool drawable = size_.width >= 1 && size_.height >= 1;
    if (image_ && drawable) {
        canvas.image(*image_, frame, radius_);
        canvas.stroke(inset, Ink::rule, 0.5, radius_);
    } else if (!image_ && drawable) {
        canvas.fill(frame, Ink::faint, radius_);
        canvas.stroke(inset, Ink::rule, 0.5, radius_, {3, 2});
        if (placeholder_ && !placeholder_->empty()) {
            const double th = TextMeasure::height(*placeholder_, frame.width - 16);
            canvas.text(*placeholder_, Rect{frame.x + 8, frame.y + frame.height / 2 - th / 2, frame.width - 16, th});
        }
    }
    // The 10 takes off both gaps that height added, which leaves the caption's own height.
    if (caption_ && !caption_->empty())
        canvas.text(*caption_, Rect{at.x, at.y + size_.height + 4, width, height(width) - size_.height - 10});
}

}  // namespace quirewell
