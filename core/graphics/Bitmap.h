#pragma once
// A decoded picture held in memory: 8-bit sRGB, four bytes per pixel in the
// order red, green, blue, alpha, alpha not premultiplied, rows packed without
// padding. Plain value, safe to copy between threads.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quirewell {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
    bool hasAlpha = false;      // false: every alpha byte is 255
    // Present when the pixels are the decoding of exactly these JPEG bytes, so
    // a PDF can store the JPEG itself instead of the pixels.
    std::optional<std::string> jpeg;

    size_t stride() const { return static_cast<size_t>(width) * 4; }

    // An opaque bitmap from packed RGB rows (three bytes a pixel).
    static Bitmap fromRgb(int width, int height, const std::vector<uint8_t>& rgb) {
        Bitmap out{width, height, {}, false, std::nullopt};
        out.rgba.reserve(rgb.size() / 3 * 4);
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) out.rgba.insert(out.rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
        return out;
    }
};

}  // namespace quirewell
