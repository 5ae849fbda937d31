/*
 * Compresses packed RGB bytes to a JPEG in memory with libvips, reporting each failure as an
 * absent result instead of an exception.
 */
#include "core/platform/JpegEncoder.h"

#include <vips/vips.h>

namespace quirewell::platform {

std::optional<std::string> encodeJpeg(int width, int height, const std::vector<uint8_t>& rgb, int quality) {
    // The exact size matters because libvips reads the vector in place; a 2 × 2 picture needs 12
    // bytes.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        return std::nullopt;
    if (VIPS_INIT("quirewell") != 0) return std::nullopt;
    VipsImage* image = vips_image_new_from_memory(rgb.data(), rgb.size(), width, height, 3, VIPS_FORMAT_UCHAR);
    if (!image) return std::nullopt;
    void* buffer = nullptr;
    size_t length = 0;
    const int status = vips_jpegsave_buffer(image, &buffer, &length, "Q", quality, "strip", TRUE, nullptr);
    g_object_unref(image);
    if (status != 0 || !buffer) return std::nullopt;
    // Copied because the buffer belongs to GLib and must go back through g_free.
    std::string bytes(static_cast<const char*>(buffer), length);
    g_free(buffer);
    return bytes;
}

}  // namespace quirewell::platform
