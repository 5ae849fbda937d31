#include "core/media/Pictures.h"

#include <vips/vips.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace quirewell::Pictures {
namespace {

struct ObjectUnref {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};
using Image = std::unique_ptr<VipsImage, ObjectUnref>;
using Source = std::unique_ptr<VipsSource, ObjectUnref>;

void ignoreLog(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

bool startVips() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        if (VIPS_INIT("quirewell") != 0) return;
        started = true;
        // Loaders marked untrusted (ImageMagick, SVG, PDF, JPEG 2000, ...) are
        // not fit for files someone else sent.
        vips_block_untrusted_set(TRUE);
        // Pictures are never cached: a rewritten file must decode afresh.
        vips_cache_set_max(0);
        // Hostile files make libvips warn; the caller only needs "no picture".
        g_log_set_handler("VIPS", static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
                          ignoreLog, nullptr);
    });
    return started;
}

// Any failure leaves a message in libvips' shared error buffer; it is not
// reported anywhere, so drop it.
template <typename T>
std::optional<T> failed() {
    vips_error_clear();
    return std::nullopt;
}

bool withinPixelLimit(const VipsImage* image) {
    const int64_t pixels = int64_t{image->Xsize} * int64_t{image->Ysize};
    return image->Xsize > 0 && image->Ysize > 0 && pixels <= maxSourcePixels;
}

// Runs the (lazy) pipeline and copies the result into an 8-bit sRGB RGBA bitmap.
std::optional<Bitmap> toBitmap(VipsImage* in) {
    VipsImage* out = nullptr;
    if (vips_colourspace(in, &out, VIPS_INTERPRETATION_sRGB, nullptr) != 0) return failed<Bitmap>();
    Image srgb(out);
    if (vips_cast_uchar(srgb.get(), &out, nullptr) != 0) return failed<Bitmap>();
    Image bytes(out);
    const bool hasAlpha = bytes->Bands >= 4;
    if (hasAlpha) {
        if (vips_extract_band(bytes.get(), &out, 0, "n", 4, nullptr) != 0) return failed<Bitmap>();
    } else {
        if (vips_extract_band(bytes.get(), &out, 0, "n", 3, nullptr) != 0) return failed<Bitmap>();
        Image rgb(out);
        if (vips_bandjoin_const1(rgb.get(), &out, 255.0, nullptr) != 0) return failed<Bitmap>();
    }
    Image rgba(out);

    size_t size = 0;
    void* memory = vips_image_write_to_memory(rgba.get(), &size);
    if (!memory) return failed<Bitmap>();
    Bitmap bitmap;
    bitmap.width = rgba->Xsize;
    bitmap.height = rgba->Ysize;
    bitmap.hasAlpha = hasAlpha;
    if (size != bitmap.stride() * static_cast<size_t>(bitmap.height)) {
        g_free(memory);
        return failed<Bitmap>();
    }
    const auto* begin = static_cast<const uint8_t*>(memory);
    bitmap.rgba.assign(begin, begin + size);
    g_free(memory);
    return bitmap;
}

// The bitmap as a libvips image over its own memory (not copied: the bitmap
// must outlive the image), three bands when it has no transparency.
Image imageOf(const Bitmap& bitmap, bool flattenOnWhite) {
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.rgba.size() != bitmap.stride() * static_cast<size_t>(bitmap.height))
        return nullptr;
    Image rgba(vips_image_new_from_memory(bitmap.rgba.data(), bitmap.rgba.size(), bitmap.width, bitmap.height, 4,
                                          VIPS_FORMAT_UCHAR));
    if (!rgba) return nullptr;
    rgba->Type = VIPS_INTERPRETATION_sRGB;
    VipsImage* out = nullptr;
    if (bitmap.hasAlpha && !flattenOnWhite) return rgba;
    if (bitmap.hasAlpha) {
        VipsArrayDouble* white = vips_array_double_newv(3, 255.0, 255.0, 255.0);
        const int status = vips_flatten(rgba.get(), &out, "background", white, nullptr);
        vips_area_unref(VIPS_AREA(white));
        if (status != 0) return nullptr;
        Image flat(out);
        if (vips_cast_uchar(flat.get(), &out, nullptr) != 0) return nullptr;
        return Image(out);
    }
    if (vips_extract_band(rgba.get(), &out, 0, "n", 3, nullptr) != 0) return nullptr;
    return Image(out);
}

std::optional<std::string> takeBuffer(int status, void* buffer, size_t length) {
    if (status != 0 || !buffer) return failed<std::string>();
    std::string bytes(static_cast<const char*>(buffer), length);
    g_free(buffer);
    return bytes;
}

// libvips writes an EXIF field as "value (value as text, format, n components,
// m bytes)"; the value alone is wanted.
std::string exifValue(std::string text) {
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return text;
    text.erase(close);
    for (int field = 0; field < 3; ++field) {
        const size_t comma = text.rfind(", ");
        if (comma == std::string::npos) return text;
        text.erase(comma);
    }
    // What is left reads "V (D", where D is normally V again.
    if (text.size() >= 2 && (text.size() - 2) % 2 == 0) {
        const size_t half = (text.size() - 2) / 2;
        if (text.compare(half, 2, " (") == 0 && text.compare(0, half, text, half + 2, half) == 0)
            return text.substr(0, half);
    }
    const size_t open = text.find(" (");
    return open == std::string::npos ? text : text.substr(0, open);
}

std::optional<std::string> stringField(VipsImage* image, const char* name) {
    if (vips_image_get_typeof(image, name) == 0) return std::nullopt;
    const char* value = nullptr;
    if (vips_image_get_string(image, name, &value) != 0 || !value) return failed<std::string>();
    return std::string(value);
}

}  // namespace

bool start() { return startVips(); }

std::optional<Bitmap> thumbnail(const std::string& path, int maxPixels) {
    if (maxPixels < 1) return std::nullopt;
    startVips();
    // A source reads the file by its name alone; libvips would read options
    // out of a file name ending in "[...]".
    Source source(vips_source_new_from_file(path.c_str()));
    if (!source) return failed<Bitmap>();
    {
        Image header(vips_image_new_from_source(source.get(), "", "access", VIPS_ACCESS_SEQUENTIAL, nullptr));
        if (!header || !withinPixelLimit(header.get())) return failed<Bitmap>();
    }
    VipsImage* out = nullptr;
    // Damaged data fails the picture instead of showing grey. libvips hands
    // the thumbnail's own "fail_on" to file loaders only; the option string
    // reaches the source loaders.
    if (vips_thumbnail_source(source.get(), &out, maxPixels, "height", maxPixels, "size", VIPS_SIZE_DOWN,
                              "option_string", "fail_on=error", nullptr) != 0)
        return failed<Bitmap>();
    Image thumb(out);
    return toBitmap(thumb.get());
}

std::optional<std::string> encodeJpeg(const Bitmap& bitmap, double quality) {
    startVips();
    Image image = imageOf(bitmap, true);
    if (!image) return failed<std::string>();
    const int q = std::clamp(static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100.0)), 1, 100);
    void* buffer = nullptr;
    size_t length = 0;
    const int status = vips_jpegsave_buffer(image.get(), &buffer, &length, "Q", q, "optimize_coding", TRUE,
                                            "strip", TRUE, nullptr);
    return takeBuffer(status, buffer, length);
}

std::optional<std::string> encodePng(const Bitmap& bitmap) {
    startVips();
    Image image = imageOf(bitmap, false);
    if (!image) return failed<std::string>();
    void* buffer = nullptr;
    size_t length = 0;
    const int status = vips_pngsave_buffer(image.get(), &buffer, &length, "strip", TRUE, nullptr);
    return takeBuffer(status, buffer, length);
}

std::optional<Bitmap> decode(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    startVips();
    Image image(vips_image_new_from_buffer(bytes.data(), bytes.size(), "", "access", VIPS_ACCESS_SEQUENTIAL,
                                           "fail_on", VIPS_FAIL_ON_ERROR, nullptr));
    if (!image || !withinPixelLimit(image.get())) return failed<Bitmap>();
    return toBitmap(image.get());
}

std::optional<Description> describe(const std::string& path) {
    startVips();
    Source source(vips_source_new_from_file(path.c_str()));
    if (!source) return failed<Description>();
    Image header(vips_image_new_from_source(source.get(), "", "access", VIPS_ACCESS_SEQUENTIAL, nullptr));
    if (!header) return failed<Description>();
    Description description;
    const auto loader = stringField(header.get(), "vips-loader");
    description.isPng = loader && loader->rfind("pngload", 0) == 0;
    if (auto comment = stringField(header.get(), "exif-ifd2-UserComment")) description.userComment = exifValue(*comment);
    if (auto make = stringField(header.get(), "exif-ifd0-Make")) {
        std::string value = exifValue(*make);
        if (!value.empty()) description.cameraMake = std::move(value);
    }
    return description;
}

}  // namespace quirewell::Pictures
