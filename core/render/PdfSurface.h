#pragma once
// A PDF document drawn by cairo into a temporary file: pages begun and ended
// one by one and the drawing operations the page engine needs, with the links
// and outline entries cairo cannot write soundly kept beside it for the step
// that assembles the finished file (core/pdf/PdfAssembly). Coordinates are
// points with the origin at the page's top-left corner. One document is used
// by one thread at a time.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Date.h"
#include "core/graphics/Geometry.h"
#include "core/graphics/Ink.h"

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

    // Where the page's top-left corner is the origin, as the page engine draws.
    struct Link {
        size_t page = 0;  // from 0
        Rect area;
        std::string address;  // already checked and normalised
    };

    // One entry of the reader's sidebar: it opens its page at `top`.
    struct OutlineEntry {
        std::string title;
        size_t page = 0;  // from 0
        double top = 0;
    };

    explicit PdfDocument(Size firstPageSize);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // False when cairo could not make the surface; nothing can be drawn then.
    bool isValid() const;
    // Kept for the assembly; cairo's own information is not used.
    void setInfo(const Info& info);
    const Info& info() const { return info_; }

    void beginPage(Size size);
    void endPage();
    // Ends the drawing; false when it failed (`problem` says why). Then
    // `drawn` is cairo's whole file, to be read from any offset.
    bool close();
    std::FILE* drawn() const { return closed_ ? drawn_ : nullptr; }
    size_t pages() const { return pages_; }
    const std::vector<Link>& links() const { return links_; }
    const std::vector<OutlineEntry>& outline() const { return outline_; }
    // Why the document cannot be made: the drawing or the surface reported an
    // error (checked now, or met while closing); empty while all is well.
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

    std::FILE* drawn_ = nullptr;  // cairo's file, deleted when closed
    Info info_;
    std::vector<Link> links_;
    std::vector<OutlineEntry> outline_;
    size_t pages_ = 0;
    _cairo_surface* surface_ = nullptr;
    _cairo* cr_ = nullptr;
    bool pageOpen_ = false;
    bool closed_ = false;
    std::string closeProblem_;
};

}  // namespace quirewell
