#pragma once
// One page text laid out by pango at a width: its lines, stacked with the
// paragraph style's line spacing and paragraph spacing, and the drawing of the
// lines that fit a box. Measuring and drawing use the same layout, from the
// thread's pinned-font context, so a measured text always draws the same.
// A layout may be drawn and let go on another thread than the one that made
// it, never two at once: what it holds of its thread's fonts is read there,
// and let go on its own thread.

#include <memory>
#include <vector>

#include "core/graphics/AttributedText.h"

struct _cairo;
struct _PangoLayout;

namespace quirewell {

class TextLayout {
public:
    struct Line {
        double top = 0;       // from the top of the text
        double height = 0;    // logical height
        double baseline = 0;  // from the line's top
        double x = 0;         // left edge after alignment
        double width = 0;     // logical width
        size_t begin = 0;     // byte range of the text the line shows, up to the next line's start
        size_t end = 0;
        double bottom() const { return top + height; }
    };

    // Measuring only keeps the lines; drawing keeps pango's layout as well.
    enum class Use { drawing, measuring };

    // A width of 0 or less lays the text out unbounded (one line per paragraph).
    TextLayout(const AttributedText& text, double width, Use use = Use::drawing);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    double height() const { return lines_.empty() ? 0 : lines_.back().bottom(); }
    double width() const;  // the widest line

    // Whether this layout, made unbounded, is the very layout of its text at
    // `width`: its one line fits, so wrapping would change nothing.
    bool standsAt(double width) const;

    // How many lines fit entirely into a box of this height.
    size_t fittingLines(double boxHeight) const;
    // The bytes of text those lines show.
    size_t visibleLength(double boxHeight) const;

    // Draws the fitting lines with the text's top-left corner at (x, y); a
    // layout made for measuring draws nothing.
    void draw(_cairo* cr, double x, double y, double boxHeight) const;

    class Returns;

private:
    // A run of colour glyphs, which gets a stand-in carrying its text.
    struct StandIn {
        size_t line = 0;
        double x = 0;  // from the line's left edge
        double width = 0;
        size_t begin = 0;  // its bytes in the text
        size_t end = 0;
        double size = 0;  // of its font
    };

    void stackLines(_PangoLayout* layout, const AttributedText& text, const ParagraphStyle& style);
    void findStandIns();

    _PangoLayout* layout_ = nullptr;
    std::shared_ptr<Returns> returns_;  // where a drawing layout goes back to be let go
    std::vector<Line> lines_;
    std::vector<StandIn> standIns_;
    int unwrappedExtent_ = -1;  // of an unbounded layout a width can keep unwrapped, in pango units
};

}  // namespace quirewell
