#include "core/pdf/Canvas.h"

#include "core/pdf/LinkAddress.h"
#include "core/render/PdfSurface.h"
#include "core/render/TextLayout.h"

namespace quirewell {

// cairo's page space already has its origin at the top left, so engine
// rectangles go to the document unchanged.

void Canvas::fill(const Rect& rect, const Color& color, double radius) { document_.fill(rect, color, radius); }

void Canvas::text(const AttributedText& text, const Rect& rect) {
    if (text.empty()) return;
    this->text(text, TextLayout(text, rect.width), rect);
}

void Canvas::text(const AttributedText& text, const TextLayout& layout, const Rect& rect) {
    if (text.empty()) return;
    const Rect box{rect.x, rect.y, rect.width, rect.height + 2};
    document_.text(layout, Point{box.x, box.y}, box.height);
    // Runs next to each other with the same link are one link run.
    const std::string* previous = nullptr;
    for (const AttributedText::Run& run : text.runs()) {
        const std::string* value = run.attributes.link ? &*run.attributes.link : nullptr;
        const bool continues = value && previous && *value == *previous;
        previous = value;
        if (!value || continues) continue;
        if (const auto address = LinkAddress::parse(*value)) document_.link(*address, box);
    }
}

void Canvas::image(const Picture& picture, const Rect& rect, double radius) {
    document_.picture(picture, rect, radius);
}

void Canvas::stroke(const Rect& rect, const Color& color, double lineWidth, double radius,
                    const std::vector<double>& dash) {
    document_.stroke(rect, color, lineWidth, radius, dash);
}

void Canvas::line(Point from, Point to, const Color& color, double lineWidth) {
    document_.line(from, to, color, lineWidth);
}

}  // namespace quirewell
