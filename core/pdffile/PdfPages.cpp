/*
 * Opens PDFs with poppler and reads their text, sizes and pixels, with one process-wide mutex
 * around the library. The reading methods take a turn, then fetch the page through Impl::page,
 * which takes no lock itself. The mutex is not recursive: code holding a turn must not call a
 * method that takes one, nor destroy an Impl. firstPage() therefore holds no turn and chains
 * open(), pageSize() and picture(), each with its own.
 */
#include "core/pdffile/PdfPages.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/base/Numeric.h"

namespace quirewell::PdfPages {
namespace {

// Swallows poppler's messages, which would otherwise go to the error stream.
void ignoreMessage(const std::string&, void*) {}

// poppler keeps process-wide state (fonts, caches, its global parameters)
// that is not documented as safe for concurrent documents, so every call
// takes turns.
std::unique_lock<std::mutex> popplerTurn() {
    static std::mutex lock;
    std::unique_lock turn(lock);
    // The handler is installed with the mutex already held, ahead of the first call made by
    // whoever asked for the turn.
    static std::once_flag once;
    std::call_once(once, [] { poppler::set_debug_error_function(ignoreMessage, nullptr); });
    return turn;
}

std::string utf8(const poppler::ustring& text) {
    const poppler::byte_array bytes = text.to_utf8();
    return std::string(bytes.begin(), bytes.end());
}

Bitmap opaqueBitmap(const poppler::image& image) {
    Bitmap bitmap;
    bitmap.width = image.width();
    bitmap.height = image.height();
    bitmap.rgba.resize(bitmap.stride() * static_cast<size_t>(bitmap.height));
    // The renderer's pixels are native-endian 0xAARRGGBB words; the page is
    // opaque on its white paper, so alpha is set to 255 outright.
    for (int y = 0; y < bitmap.height; ++y) {
        // Rows are found by the image's own stride, which may be longer than width × 4.
        const auto* row = reinterpret_cast<const uint8_t*>(image.const_data()) +
                          static_cast<size_t>(y) * static_cast<size_t>(image.bytes_per_row());
        uint8_t* out = bitmap.rgba.data() + static_cast<size_t>(y) * bitmap.stride();
        for (int x = 0; x < bitmap.width; ++x) {
            uint32_t word;
            // memcpy reads the word without needing an aligned address; 0xFF336699 then gives
            // 0x33, 0x66, 0x99 and 255.
            std::memcpy(&word, row + static_cast<size_t>(x) * 4, 4);
            out[x * 4 + 0] = static_cast<uint8_t>(word >> 16);
            out[x * 4 + 1] = static_cast<uint8_t>(word >> 8);
            out[x * 4 + 2] = static_cast<uint8_t>(word);
            out[x * 4 + 3] = 255;
        }
    }
    return bitmap;
}

}  // namespace

struct Document::Impl {
    std::shared_ptr<const std::string> bytes;  // outlives the document that reads it
    std::unique_ptr<poppler::document> document;

    // The document is deleted in the body, while the turn is held; left to the member's own
    // destructor it would go after the turn had been released.
    ~Impl() {
        auto turn = popplerTurn();
        document.reset();
    }

    // The caller must hold the turn until the returned page is gone; the methods below do so by
    // declaring the page after the turn, as locals are destroyed in reverse order.
    std::unique_ptr<poppler::page> page(int index) const {
        if (index < 0 || index >= document->pages()) return nullptr;
        return std::unique_ptr<poppler::page>(document->create_page(index));
    }
};

// Impl is complete from here on, as deleting it requires. A moved-from Document holds no Impl and
// may only be assigned to or destroyed.
Document::Document(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

// The document made by `load` under the lock, unless it did not open or is locked.
template <typename Load>
std::optional<Document> Document::opened(std::unique_ptr<Impl> impl, Refusal* refusal, Load&& load) {
    // Stays set after a success as well, so callers must look at the returned optional before the
    // refusal.
    if (refusal) *refusal = Refusal::notPdf;
    auto turn = popplerTurn();
    impl->document.reset(load());
    // On this return and the next, the local turn is released before the parameter impl is
    // destroyed, so ~Impl can take the mutex without a deadlock.
    if (!impl->document) return std::nullopt;
    if (impl->document->is_locked()) {
        if (refusal) *refusal = Refusal::locked;
        return std::nullopt;
    }
    turn.unlock();
    return Document(std::move(impl));
}

std::optional<Document> Document::open(const std::string& path, Refusal* refusal) {
    return opened(std::make_unique<Impl>(), refusal, [&] { return poppler::document::load_from_file(path); });
}

std::optional<Document> Document::fromBytes(std::shared_ptr<const std::string> bytes, Refusal* refusal) {
    // Set here too, because the check below returns before opened() is reached.
    if (refusal) *refusal = Refusal::notPdf;
    // poppler takes the length as an int, hence the upper bound.
    if (!bytes || bytes->empty() || bytes->size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    // The string lives on the heap behind impl->bytes, so this reference stays good when impl is
    // moved into opened().
    const std::string& held = *impl->bytes;
    return opened(std::move(impl), refusal, [&] {
        return poppler::document::load_from_raw_data(held.data(), static_cast<int>(held.size()));
    });
}

std::optional<Document> Document::fromBytes(std::string bytes) {
    return fromBytes(std::make_shared<const std::string>(std::move(bytes)));
}

int Document::pageCount() const {
    auto turn = popplerTurn();
    return std::max(0, impl_->document->pages());
}

std::string Document::keywords() const {
    auto turn = popplerTurn();
    return utf8(impl_->document->info_key("Keywords"));
}

std::string Document::pageText(int index) const {
    auto turn = popplerTurn();
    const auto page = impl_->page(index);
    if (!page) return {};
    // An empty rectangle asks poppler for the whole page.
    return utf8(page->text(poppler::rectf(), poppler::page::raw_order_layout));
}

std::string Document::pageText(int index, const Rect& area) const {
    // An empty rectangle would mean the whole page to poppler, so an area without extent must end
    // here. Written as a negation, the test also stops NaN.
    if (!(area.width > 0) || !(area.height > 0)) return {};
    auto turn = popplerTurn();
    const auto page = impl_->page(index);
    if (!page) return {};
    return utf8(page->text(poppler::rectf(area.x, area.y, area.width, area.height), poppler::page::raw_order_layout));
}

std::optional<Size> Document::pageSize(int index) const {
    auto turn = popplerTurn();
    const auto page = impl_->page(index);
    if (!page) return std::nullopt;
    const poppler::rectf box = page->page_rect(poppler::media_box);
    Size size{box.width(), box.height()};
    // poppler draws the page turned by its own rotation, as viewers show it.
    const auto orientation = page->orientation();
    // Quarter turns swap the sides: a 612 × 792 box turned by 90 degrees is shown as 792 × 612.
    if (orientation == poppler::page::landscape || orientation == poppler::page::seascape)
        std::swap(size.width, size.height);
    return size;
}

std::optional<Bitmap> Document::picture(int index, double scale, int width, int height) const {
    // The negated comparison turns away NaN along with zero and negative scales; infinity needs
    // the separate test.
    if (width < 1 || height < 1 || !(scale > 0) || !std::isfinite(scale)) return std::nullopt;
    auto turn = popplerTurn();
    const auto page = impl_->page(index);
    if (!page) return std::nullopt;
    poppler::page_renderer renderer;
    renderer.set_paper_color(0xffffffff);
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    renderer.set_image_format(poppler::image::format_argb32);
    // A point is 1/72 inch, so a scale of 2 means 144 dpi and two pixels per point.
    const double dpi = 72.0 * scale;
    const poppler::image image = renderer.render_page(page.get(), dpi, dpi, 0, 0, width, height);
    // opaqueBitmap() reads four bytes per pixel and callers count on the size they asked for, so
    // any other result is a failed drawing.
    if (!image.is_valid() || image.width() != width || image.height() != height ||
        image.format() != poppler::image::format_argb32)
        return std::nullopt;
    return opaqueBitmap(image);
}

std::optional<Bitmap> firstPage(const std::string& path, int maxPixels) {
    if (maxPixels < 1) return std::nullopt;
    const auto document = Document::open(path);
    if (!document) return std::nullopt;
    const auto box = document->pageSize(0);
    if (!box) return std::nullopt;
    const double longest = std::max(box->width, box->height);
    // Keeps a zero or endless side out of the division and the conversions below.
    if (!(box->width > 0) || !(box->height > 0) || !std::isfinite(longest)) return std::nullopt;
    // A 200 × 400 box with maxPixels 100 gives the scale 0.25 and a picture of 50 × 100.
    const double scale = maxPixels / longest;
    const auto width = Numeric::truncateTo<int>(box->width * scale, 1, maxPixels);
    const auto height = Numeric::truncateTo<int>(box->height * scale, 1, maxPixels);
    if (!width || !height) return std::nullopt;
    return document->picture(0, scale, *width, *height);
}

}  // namespace quirewell::PdfPages
