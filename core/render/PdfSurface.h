#pragma once
// A PDF document drawn by cairo into a temporary file and finished by
// `PdfFinishing`: document information, pages begun and ended one by one, and
// the drawing operations the page engine needs. Coordinates are points with the
// origin at the page's top-left corner. One document is used by one thread at a
// time.

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Date.h"
#include "core/graphics/Geometry.h"
#include "core/graphics/Ink.h"
#include "core/pdffile/PdfFinishing.h"

struct _cairo;
struct _cairo_surface;

namespace quirewell {
class Picture;
}

namespace quirewell {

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
        std::string language;         // the catalog's language tag; none when empty
    };

    explicit PdfDocument(Size firstPageSize);
    // The finished bytes go to `write` a piece at a time (false: they could not
    // be written, and the document is in error); finish() then hands back none.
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
    // Closes the document and writes it through `sink` a piece at a time;
    // false when it failed (`problem` says why; the sink may have had a part).
    bool finish(const PdfFinishing::Sink& sink);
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
    // An entry of the outline that opens the current page at `top`.
    void outlineEntry(const std::string& title, double top = 0);
    void save();
    void restore();
    void clip(const Rect& rect, double radius);

private:
    void roundedRect(const Rect& rect, double radius);

    Write write_;
    std::FILE* drawn_ = nullptr;  // cairo's file, deleted when closed
    PdfFinishing::Additions additions_;
    size_t pages_ = 0;
    _cairo_surface* surface_ = nullptr;
    _cairo* cr_ = nullptr;
    bool pageOpen_ = false;
    bool finished_ = false;
    std::string finishProblem_;
};

}  // namespace quirewell
