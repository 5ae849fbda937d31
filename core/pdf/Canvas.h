#pragma once
// The drawing surface of one page, in page-engine coordinates (top-left origin,
// y downwards). Created after the page is begun, dropped when it ends.

#include <vector>

#include "core/graphics/AttributedText.h"
#include "core/graphics/Geometry.h"
#include "core/graphics/Ink.h"
#include "core/graphics/Picture.h"

namespace quirewell {

class PdfDocument;
class TextLayout;

class Canvas {
public:
    Canvas(PdfDocument& document, Size size) : document_(document), size_(size) {}

    Size size() const { return size_; }
    // The underlying document, for strokes and clips the operations below do not cover.
    PdfDocument& cg() { return document_; }

    // Fills the rectangle; a radius above 0 rounds its corners.
    void fill(const Rect& rect, const Color& color, double radius = 0);
    // Draws the lines of the text that fit the rectangle made 2 points taller
    // (callers pass the measured height), and makes the whole rectangle a link
    // for each link run whose value `LinkAddress` accepts.
    void text(const AttributedText& text, const Rect& rect);
    // The same with the text already laid out at the rectangle's width.
    void text(const AttributedText& text, const TextLayout& layout, const Rect& rect);
    // Draws the picture scaled to fill the rectangle, clipped to rounded corners
    // when the radius is above 0.
    void image(const Picture& picture, const Rect& rect, double radius = 0);
    // Strokes the rectangle's outline (rounded when the radius is above 0),
    // dashed when `dash` holds on and off lengths.
    void stroke(const Rect& rect, const Color& color, double lineWidth, double radius = 0,
                const std::vector<double>& dash = {});
    void line(Point from, Point to, const Color& color, double lineWidth);

private:
    PdfDocument& document_;
    Size size_;
};

}  // namespace quirewell
