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
};

}  // namespace quirewell
