#pragma once
// The drawing layout of a block's text, made ahead by a helper that lays the
// pages out before they are drawn (TextMeasure::DrawingAhead) and taken once
// by the drawing; made on the spot when none was made ahead. Layouts are pure
// functions of the text and the width, so the PDF does not depend on where
// one was made. Thread-safe; a copy starts empty.

#include <memory>
#include <mutex>

#include "core/graphics/AttributedText.h"

namespace quirewell {

class TextLayout;

class PreparedLayout {
public:
    PreparedLayout() = default;
    PreparedLayout(const PreparedLayout&) {}
    PreparedLayout& operator=(const PreparedLayout&) { return *this; }

    // On a helper drawing ahead, makes the layout of the text at the width and
    // keeps it; gives what it keeps, or nothing elsewhere.
    std::shared_ptr<const TextLayout> prepare(const AttributedText& text, double width) const;
    // On a helper drawing ahead, keeps a layout already made for this width.
    void keep(std::shared_ptr<const TextLayout> layout, double width) const;
    // The layout kept for this width, handed over, else a new one.
    std::shared_ptr<const TextLayout> take(const AttributedText& text, double width) const;

private:
    mutable std::mutex lock_;
    mutable std::shared_ptr<const TextLayout> layout_;
    mutable double width_ = -1;
};

}  // namespace quirewell
