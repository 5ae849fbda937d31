/*
 * One slot under a lock carries a layout from prepare or keep to take, which empties it; another
 * width misses, and a newer layout replaces the older.
 */
#include "core/pdf/PreparedLayout.h"

#include "core/pdf/TextMeasure.h"
#include "core/render/TextLayout.h"

namespace quirewell {

std::shared_ptr<const TextLayout> PreparedLayout::prepare(const AttributedText& text, double width) const {
    if (!TextMeasure::drawingAhead() || !TextMeasure::preparable(text)) return nullptr;
    std::lock_guard lock(lock_);
    if (layout_ && width_ == width) return layout_;
    layout_ = std::make_shared<const TextLayout>(text, width);
    width_ = width;
    return layout_;
}

void PreparedLayout::keep(std::shared_ptr<const TextLayout> layout, double width) const {
    if (!TextMeasure::drawingAhead()) return;
    std::lock_guard lock(lock_);
    layout_ = std::move(layout);
    width_ = width;
}

std::shared_ptr<const TextLayout> PreparedLayout::take(const AttributedText& text, double width) const {
    {
        std::lock_guard lock(lock_);
        if (layout_ && width_ == width) {
            // Matches no real width, and the move below leaves the slot empty.
            width_ = -1;
            return std::move(layout_);
        }
    }
    // Made after the lock is released, so that no other caller waits for it.
    return std::make_shared<const TextLayout>(text, width);
}

}  // namespace quirewell
