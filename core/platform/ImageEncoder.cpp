/*
 * Packs 32-bit pixels into RGB bytes and has libvips compress them in memory as the chosen format.
 * encode() checks its arguments, starts the library on first use, and returns a copy of the buffer
 * libvips allocated. Every failure leaves as a Failure, with libvips's own message where there is
 * one.
 */
#include "core/platform/ImageEncoder.h"

#include <vips/vips.h>

#include <memory>
#include <mutex>
#include <vector>

#include "core/base/Numeric.h"

namespace quirewell::ImageEncoder {
namespace {

// The start is tried once per process; if it fails, the stored result makes every later call throw
// too.
void startVips() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] { started = VIPS_INIT("quirewell") == 0; });
    if (!started) throw Failure("the image library could not start");
}

std::string vipsError(const std::string& what) {
    std::string detail = vips_error_buffer();
    // The error buffer accumulates messages, so it is emptied to keep this text out of the next
    // failure.
    vips_error_clear();
    while (!detail.empty() && detail.back() == '\n') detail.pop_back();
    return detail.empty() ? what : what + ": " + detail;
}

struct ImageRelease {
    void operator()(VipsImage* image) const { g_object_unref(image); }
};

}  // namespace

std::string encode(const uint32_t* pixels, int width, int height, Format format, double quality) {
    if (width <= 0 || height <= 0) throw Failure("an image needs at least one pixel");
    const auto q = Numeric::roundToInt64(quality * 100);
    // Written as a negated range so that NaN is refused as well; 0.85 passes and becomes 85.
    if (!(quality >= 0 && quality <= 1) || !q) throw Failure("image quality must lie between 0 and 1");
    startVips();

    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<unsigned char> rgb(count * 3);
    for (size_t i = 0; i < count; ++i) {
        // The word 0x00336699 becomes the bytes 33, 66, 99 in hex.
        rgb[3 * i] = static_cast<unsigned char>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(pixels[i]);
    }
    // libvips does not copy these pixels: `rgb` must outlive the image, which its earlier
    // declaration ensures.
    std::unique_ptr<VipsImage, ImageRelease> image(
        vips_image_new_from_memory(rgb.data(), rgb.size(), width, height, 3, VIPS_FORMAT_UCHAR));
    if (!image) throw Failure(vipsError("could not wrap the image"));

    void* buffer = nullptr;
    size_t length = 0;
    const int quality100 = static_cast<int>(*q);
    int status = -1;
    switch (format) {
        case Format::jpeg:
            status = vips_jpegsave_buffer(image.get(), &buffer, &length, "Q", quality100, "strip", TRUE, nullptr);
            break;
        case Format::heic:
            status = vips_heifsave_buffer(image.get(), &buffer, &length, "Q", quality100, "compression",
                                          VIPS_FOREIGN_HEIF_COMPRESSION_HEVC, "strip", TRUE, nullptr);
            break;
        case Format::png:
            status = vips_pngsave_buffer(image.get(), &buffer, &length, "strip", TRUE, nullptr);
            break;
    }
    if (status != 0) {
        g_free(buffer);
        throw Failure(vipsError("could not encode the image"));
    }
    std::string bytes(static_cast<const char*>(buffer), length);
    g_free(buffer);
    return bytes;
}

}  // namespace quirewell::ImageEncoder
