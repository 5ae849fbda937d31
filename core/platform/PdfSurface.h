#pragma once
// A PDF document written by cairo into memory: document information, pages
// begun and ended one by one, and the drawing operations the page engine needs.
// Coordinates are points with the origin at the page's top-left corner.
// One document is used by one thread at a time.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Date.h"
#include "core/graphics/Geometry.h"
#include "core/graphics/Ink.h"

struct _cairo;
struct _cairo_surface;

namespace quirewell {
class Picture;
}

namespace quirewell::platform {

class TextLayout;

class PdfDocument {
public:
    struct Info {
        std::string title;
        std::string author;
        std::string subject;
        std::string keywords;
        std::string creator;
        std::optional<Date> created;  // from the input, never the clock, so renders repeat byte for byte
    };

    explicit PdfDocument(Size firstPageSize);
    // The bytes go to `write` as they are made (false: they could not be
    // written, and the document is in error); finish() then hands back none.
    using Write = std::function<bool(std::string_view bytes)>;
    PdfDocument(Size firstPageSize, Write write);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // False when cairo could not make the surface; nothing can be drawn then.
    bool isValid() const;
    void setInfo(const Info& info);

    void beginPage(Size size);
    void endPage();
    // Closes the document and hands over its bytes (empty when it failed).
    std::string finish();
    // Why the document cannot be made: the drawing or the surface reported an
    // error (checked now, or met while finishing); empty while all is well.
    std::string problem() const;

    // Drawing on the current page.
    void fill(const Rect& rect, const Color& color, double radius);
    void stroke(const Rect& rect, const Color& color, double lineWidth, double radius,
                const std::vector<double>& dash = {});
    void line(Point from, Point to, const Color& color, double lineWidth);
    void text(const TextLayout& layout, Point topLeft, double boxHeight);
    void picture(const Picture& picture, const Rect& rect, double radius);
    // A link annotation to an address already checked and normalised.
    void link(const std::string& address, const Rect& area);
    void save();
    void restore();
    void clip(const Rect& rect, double radius);

private:
    void roundedRect(const Rect& rect, double radius);

    std::string bytes_;
    Write write_;
    _cairo_surface* surface_ = nullptr;
    _cairo* cr_ = nullptr;
    bool pageOpen_ = false;
    bool finished_ = false;
    std::string finishProblem_;
};

// The attribute text cairo's link tag takes for an address: quotes and
// backslashes inside the quoted value are escaped.
std::string linkTagAttributes(const std::string& address, const Rect& area);

}  // namespace quirewell::platform
