/*
 * Renders the first page of a PDF with poppler into a packed RGBA bitmap whose longer side is
 * about maxPixels. firstPage() loads the document, derives pixel size and resolution from the
 * media box, renders on white paper and reorders the pixels. An unreadable or locked file, an
 * empty document or an unusable size gives no bitmap. Loading and rendering take turns across
 * threads under one process-wide lock.
 */
#include "core/platform/PdfPages.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "core/base/Numeric.h"

namespace quirewell::PdfPages {
namespace {

// Swallows poppler's diagnostics, which would otherwise go to the error stream.
void ignoreMessage(const std::string&, void*) {}

// poppler keeps process-wide state (fonts, caches) that is not documented as
// safe for concurrent documents; attached PDFs are rare, so take turns.
std::mutex& renderLock() {
    static std::mutex lock;
    return lock;
}

struct PixelSize {
    int width;
    int height;
    double scale;
};

std::optional<PixelSize> pixelSize(double boxWidth, double boxHeight, int maxPixels) {
    const double longest = std::max(boxWidth, boxHeight);
    // The negated comparisons also refuse NaN, which a plain `<= 0` would let through.
    if (!(boxWidth > 0) || !(boxHeight > 0) || !std::isfinite(longest)) return std::nullopt;
    const double scale = maxPixels / longest;
    const auto width = Numeric::truncateTo<int>(boxWidth * scale, 1, maxPixels);
    const auto height = Numeric::truncateTo<int>(boxHeight * scale, 1, maxPixels);
    if (!width || !height) return std::nullopt;
    return PixelSize{*width, *height, scale};
}

}  // namespace

std::optional<Bitmap> firstPage(const std::string& path, int maxPixels) {
    if (maxPixels < 1) return std::nullopt;
    // Declared before the document and page, so it is released after them and their destruction is
    // covered too.
    std::lock_guard guard(renderLock());
    static std::once_flag once;
    std::call_once(once, [] { poppler::set_debug_error_function(ignoreMessage, nullptr); });

    std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
    if (!document || document->is_locked() || document->pages() < 1) return std::nullopt;
    std::unique_ptr<poppler::page> page(document->create_page(0));
    if (!page) return std::nullopt;

    const poppler::rectf box = page->page_rect(poppler::media_box);
    double width = box.width();
    double height = box.height();
    // poppler draws the page turned by its own rotation, as viewers show it.
    const auto orientation = page->orientation();
    // Width and height trade places for a quarter turn, so a 600 × 800 page turned sideways is
    // measured as 800 × 600.
    if (orientation == poppler::page::landscape || orientation == poppler::page::seascape) std::swap(width, height);
    const auto size = pixelSize(width, height, maxPixels);
    if (!size) return std::nullopt;

    poppler::page_renderer renderer;
    renderer.set_paper_color(0xffffffff);
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    renderer.set_image_format(poppler::image::format_argb32);
    // PDF units are 1/72 inch, so 72 dpi draws one pixel per unit; a scale of 0.5 gives 36 dpi.
    const double dpi = 72.0 * size->scale;
    poppler::image image = renderer.render_page(page.get(), dpi, dpi, 0, 0, size->width, size->height);
    // The copy loop relies on this exact size and four-byte layout, so any other result is refused
    // before its memory is read.
    if (!image.is_valid() || image.width() != size->width || image.height() != size->height ||
        image.format() != poppler::image::format_argb32)
        return std::nullopt;

    // hasAlpha keeps its default of false, which the constant alpha of 255 below makes true.
    Bitmap bitmap;
    bitmap.width = size->width;
    bitmap.height = size->height;
    bitmap.rgba.resize(bitmap.stride() * static_cast<size_t>(bitmap.height));
    // The renderer's pixels are native-endian 0xAARRGGBB words; the page is
    // opaque on its white paper, so alpha is set to 255 outright.
    for (int y = 0; y < bitmap.height; ++y) {
        // Source rows may carry padding, so they are stepped by the image's own row length, while
        // output rows are packed.
        const auto* row = reinterpret_cast<const uint8_t*>(image.const_data()) +
                          static_cast<size_t>(y) * static_cast<size_t>(image.bytes_per_row());
        uint8_t* out = bitmap.rgba.data() + static_cast<size_t>(y) * bitmap.stride();
        for (int x = 0; x < bitmap.width; ++x) {
            uint32_t word;
            // Copying the word avoids assuming the image data is aligned for 32-bit reads.
            std::memcpy(&word, row + static_cast<size_t>(x) * 4, 4);
            // The word 0xFF336699 is stored as 33, 66, 99, FF in hex, whatever the machine's byte
            // order.
            out[x * 4 + 0] = static_cast<uint8_t>(word >> 16);
            out[x * 4 + 1] = static_cast<uint8_t>(word >> 8);
            out[x * 4 + 2] = static_cast<uint8_t>(word);
            out[x * 4 + 3] = 255;
        }
    }
    return bitmap;
}

}  // namespace quirewell::PdfPages
