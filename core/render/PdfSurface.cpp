/*
 * Draws the pages of a PDF with cairo, which streams the bytes through a callback into a temporary
 * file. Pages are opened and closed in order, and links and outline entries are noted beside the
 * drawing with the index of the page open at the time. An error in the cairo context or surface
 * stays there, so isValid() turns later drawing calls into no-ops and problem() can still name the
 * cause. The file is complete only after close() has succeeded, and it stays open until the
 * document is destroyed.
 */
#include "core/render/PdfSurface.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "core/graphics/Picture.h"
#include "core/render/TextLayout.h"

namespace quirewell {
namespace {

// A short write, as on a full disk, becomes a cairo error that stays in the surface, where
// isValid() and close() find it.
cairo_status_t writeToFile(void* closure, const unsigned char* data, unsigned int length) {
    return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                                     : CAIRO_STATUS_WRITE_ERROR;
}

void setColor(cairo_t* cr, const Color& color) {
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
}

// cairo calls this when it lets go of the attached data. The bytes are on the heap because cairo
// may read them after pictureSurface() has returned.
void freeBytes(void* data) { delete static_cast<std::string*>(data); }

// A cairo surface for a picture; JPEG bytes ride along as mime data so that
// the PDF stores them unchanged, and the unique id lets repeats share one object.
cairo_surface_t* pictureSurface(const Picture& picture) {
    constexpr int cairoLimit = 32767;
    // A null result makes picture() leave the picture out, while an attempt to draw an oversized
    // surface would put the whole document into an error state.
    if (picture.width() > cairoLimit || picture.height() > cairoLimit) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width(), picture.height());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    if (picture.isJpeg()) {
        // The pixels of this surface stay zero: only the attached JPEG carries the picture, so a
        // target that read the pixels would show black.
        auto* jpeg = new std::string(picture.jpeg());
        cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(jpeg->data()),
                                    jpeg->size(), freeBytes, jpeg);
    } else {
        cairo_surface_flush(surface);
        unsigned char* pixels = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const auto& rgb = picture.rgb();
        for (int row = 0; row < picture.height(); ++row) {
            // Rows are stride bytes apart in the surface but tightly packed in the source. The
            // size_t casts matter for large pictures: 32767 x 32767 x 3 is about 3.2 billion, more
            // than an int holds.
            auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(row) * stride);
            const uint8_t* in = rgb.data() + static_cast<size_t>(row) * picture.width() * 3;
            for (int col = 0; col < picture.width(); ++col, in += 3)
                out[col] = 0xFF000000u | (uint32_t{in[0]} << 16) | (uint32_t{in[1]} << 8) | in[2];
        }
        cairo_surface_mark_dirty(surface);
    }
    // The id has to differ wherever the content does, since cairo takes surfaces with equal ids
    // for the same picture.
    auto* id = new std::string(picture.uniqueId());
    cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_UNIQUE_ID, reinterpret_cast<const unsigned char*>(id->data()),
                                id->size(), freeBytes, id);
    return surface;
}

}  // namespace

PdfDocument::PdfDocument(Size firstPageSize) {
    // An unnamed file: it goes when closed, however the render ends.
    drawn_ = std::tmpfile();
    if (!drawn_) return;
    surface_ = cairo_pdf_surface_create_for_stream(writeToFile, drawn_, firstPageSize.width, firstPageSize.height);
    // Without a context the document counts as invalid. The failed surface is kept so that
    // problem() can read its status.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return;
    cr_ = cairo_create(surface_);
}

// The file is closed last: destroying an unfinished surface still writes the end of the PDF
// through writeToFile(). After close() only the file is left to release.
PdfDocument::~PdfDocument() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
    if (drawn_) std::fclose(drawn_);
}

bool PdfDocument::isValid() const {
    // False after close() too, as the context is gone by then, so late drawing calls do nothing.
    return cr_ && cairo_status(cr_) == CAIRO_STATUS_SUCCESS && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
}

void PdfDocument::setInfo(const Info& info) { info_ = info; }

void PdfDocument::beginPage(Size size) {
    if (!isValid()) return;
    // A page left open is finished first; otherwise the new page's content would land on it. The
    // size must be set before anything is drawn on the page.
    if (pageOpen_) endPage();
    cairo_pdf_surface_set_size(surface_, size.width, size.height);
    pageOpen_ = true;
    ++pages_;
}

void PdfDocument::endPage() {
    // The flag makes a second call harmless, where another cairo_show_page() would add an empty
    // page.
    if (!isValid() || !pageOpen_) return;
    cairo_show_page(cr_);
    pageOpen_ = false;
}

bool PdfDocument::close() {
    // Later calls repeat the first outcome: true after a success, false after a failure, without
    // touching cairo again.
    if (closed_ || !closeProblem_.empty()) return closed_;
    if (!cr_) {
        closeProblem_ = problem();
        return false;
    }
    if (pageOpen_) endPage();
    // Read before the context goes, because a drawing error is recorded there. It takes precedence
    // over the surface's status below, being the earlier cause.
    const cairo_status_t drawing = cairo_status(cr_);
    cairo_destroy(cr_);
    cr_ = nullptr;
    // Writes the rest of the PDF, so the surface's status is only final after this.
    cairo_surface_finish(surface_);
    const cairo_status_t status = drawing != CAIRO_STATUS_SUCCESS ? drawing : cairo_surface_status(surface_);
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    if (status != CAIRO_STATUS_SUCCESS) {
        closeProblem_ = cairo_status_to_string(status);
        return false;
    }
    // The last bytes may still sit in the stdio buffer, and a failure to write them shows only
    // here.
    if (std::fflush(drawn_) != 0) {
        closeProblem_ = "the drawn document could not be written";
        return false;
    }
    closed_ = true;
    return true;
}

std::string PdfDocument::problem() const {
    if (!closeProblem_.empty()) return closeProblem_;
    // Has to come before the null checks: a successful close() clears the surface and context,
    // which would otherwise read as a failure.
    if (closed_) return {};
    if (!drawn_) return "no temporary file for the PDF";
    if (!surface_) return "no PDF surface";
    if (const cairo_status_t status = cairo_surface_status(surface_); status != CAIRO_STATUS_SUCCESS)
        return cairo_status_to_string(status);
    if (!cr_) return "no drawing context";
    if (const cairo_status_t status = cairo_status(cr_); status != CAIRO_STATUS_SUCCESS)
        return cairo_status_to_string(status);
    return {};
}

// Only adds to the current path; callers check validity and start a new path. A radius of 20 on a
// 100 x 24 rectangle becomes 12, which makes both ends half circles.
void PdfDocument::roundedRect(const Rect& rect, double radius) {
    // Corners larger than half a side are clamped to it.
    const double r = std::min({radius, rect.width / 2, rect.height / 2});
    if (r <= 0) {
        cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
        return;
    }
    const double left = rect.x, top = rect.y, right = rect.maxX(), bottom = rect.maxY();
    // Keeps cairo from joining an earlier current point to the first arc. The arcs run clockwise
    // from the top right corner, and cairo draws the straight sides between them.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, right - r, top + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, right - r, bottom - r, r, 0, M_PI / 2);
    cairo_arc(cr_, left + r, bottom - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, left + r, top + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

void PdfDocument::fill(const Rect& rect, const Color& color, double radius) {
    if (!isValid()) return;
    setColor(cr_, color);
    cairo_new_path(cr_);
    roundedRect(rect, radius);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr_);
}

void PdfDocument::stroke(const Rect& rect, const Color& color, double lineWidth, double radius,
                         const std::vector<double>& dash) {
    if (!isValid()) return;
    // The saved state keeps the dash from reaching later strokes, as line() sets no dash of its
    // own. The stroke is centred on the edge: a width of 2 reaches 1 outside the rectangle.
    cairo_save(cr_);
    setColor(cr_, color);
    cairo_set_line_width(cr_, lineWidth);
    if (!dash.empty()) cairo_set_dash(cr_, dash.data(), static_cast<int>(dash.size()), 0);
    cairo_new_path(cr_);
    roundedRect(rect, radius);
    cairo_stroke(cr_);
    cairo_restore(cr_);
}

void PdfDocument::line(Point from, Point to, const Color& color, double lineWidth) {
    if (!isValid()) return;
    setColor(cr_, color);
    cairo_set_line_width(cr_, lineWidth);
    cairo_new_path(cr_);
    cairo_move_to(cr_, from.x, from.y);
    cairo_line_to(cr_, to.x, to.y);
    cairo_stroke(cr_);
}

void PdfDocument::text(const TextLayout& layout, Point topLeft, double boxHeight) {
    if (!isValid()) return;
    // Drawing lines of text leaves source and font changed, and this pair undoes that once for the
    // whole layout. The path is not part of the saved state, so it is cleared separately.
    cairo_save(cr_);
    cairo_new_path(cr_);
    layout.draw(cr_, topLeft.x, topLeft.y, boxHeight);
    cairo_restore(cr_);
}

void PdfDocument::picture(const Picture& picture, const Rect& rect, double radius) {
    if (!isValid() || picture.width() <= 0 || picture.height() <= 0) return;
    // A scale of zero, or one too small to invert, would leave the context in an
    // error state for the rest of the document.
    constexpr double smallestScale = 1e-4;
    // Written as a negated comparison so that NaN is refused as well. A picture 4000 pixels wide
    // needs a width of at least 0.4.
    if (!(rect.width / picture.width() >= smallestScale) || !(rect.height / picture.height() >= smallestScale)) return;
    cairo_surface_t* surface = pictureSurface(picture);
    if (!surface) return;
    cairo_save(cr_);
    // The clip is set before the transform because the rectangle is in page coordinates.
    if (radius > 0) {
        cairo_new_path(cr_);
        roundedRect(rect, radius);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr_);
    }
    cairo_translate(cr_, rect.x, rect.y);
    // From here one unit is one pixel of the picture: 200 pixels in a width of 100 give a scale of
    // 0.5.
    cairo_scale(cr_, rect.width / picture.width(), rect.height / picture.height());
    cairo_set_source_surface(cr_, surface, 0, 0);
    // Filter and extend belong to the pattern that setting the source has just created, so they
    // must follow it.
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BEST);
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_NONE);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, 0, 0, picture.width(), picture.height());
    cairo_fill(cr_);
    cairo_restore(cr_);
    // Drops only this function's reference; cairo keeps its own for as long as it needs the
    // picture.
    cairo_surface_destroy(surface);
}

// Links are left to the assembly: cairo's link tags refer to a structure
// tree it never writes.
void PdfDocument::link(const std::string& address, const Rect& area) {
    if (!isValid() || !pageOpen_) return;
    // Page indexes start at 0, while pages_ already counts the open page: on the third page this
    // stores 2.
    links_.push_back({pages_ - 1, area, address});
}

void PdfDocument::outlineEntry(const std::string& title, double top) {
    if (!isValid() || !pageOpen_) return;
    outline_.push_back({title, pages_ - 1, top});
}

void PdfDocument::save() {
    if (isValid()) cairo_save(cr_);
}

// Needs a matching save(): one restore too many puts the context into an error state, and nothing
// more is drawn.
void PdfDocument::restore() {
    if (isValid()) cairo_restore(cr_);
}

// Narrows whatever clip is in force. It lasts until a restore() returns to a state saved before
// it, so callers wrap it in save() and restore().
void PdfDocument::clip(const Rect& rect, double radius) {
    if (!isValid()) return;
    cairo_new_path(cr_);
    roundedRect(rect, radius);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}

}  // namespace quirewell
