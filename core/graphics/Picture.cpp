/*
 * Builds pictures from JPEG bytes or raw RGB pixels, refusing input whose size cannot be
 * established. A JPEG is scanned up to its frame header and its pixels are not decoded. Either way
 * the contents move into shared constant data under an id made from their SHA-256 hash, so equal
 * pictures get equal ids.
 */
#include "core/graphics/Picture.h"

#include "core/base/Sha256.h"

namespace quirewell {

std::optional<std::pair<int, int>> jpegSize(const std::string& bytes) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() < 4 || at(0) != 0xFF || at(1) != 0xD8) return std::nullopt;
    size_t i = 2;
    while (i + 4 <= bytes.size()) {
        if (at(i) != 0xFF) return std::nullopt;
        const unsigned char marker = at(i + 1);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        const size_t length = (static_cast<size_t>(at(i + 2)) << 8) | at(i + 3);
        if (length < 2) return std::nullopt;
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                                 marker != 0xCC;
        if (frameHeader) {
            // A length of at least 7 puts the last width byte, i + 8, inside the segment, and the
            // second test puts the segment inside the file. Height comes first: 01 E0 02 80 is 480
            // high and 640 wide.
            if (length < 7 || i + 2 + length > bytes.size()) return std::nullopt;
            const int height = (at(i + 5) << 8) | at(i + 6);
            const int width = (at(i + 7) << 8) | at(i + 8);
            if (width == 0 || height == 0) return std::nullopt;
            return std::pair{width, height};
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end or scan before any frame
        // The length counts its own two bytes but not the marker's, so a segment of length 16
        // moves i by 18.
        i += 2 + length;
    }
    return std::nullopt;
}

std::optional<Picture> Picture::fromJpeg(std::string bytes) {
    const auto size = jpegSize(bytes);
    if (!size) return std::nullopt;
    auto data = std::make_shared<Data>();
    data->uniqueId = "jpeg-" + Sha256::hex(bytes);
    data->jpeg = std::move(bytes);
    return Picture(size->first, size->second, std::move(data));
}

std::optional<Picture> Picture::fromRgb(int width, int height, std::vector<uint8_t> pixels) {
    if (width <= 0 || height <= 0 || width > 30000 || height > 30000) return std::nullopt;
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) return std::nullopt;
    auto data = std::make_shared<Data>();
    // The size is part of the id because a 2x3 and a 3x2 picture can have the same bytes.
    data->uniqueId = "rgb-" + std::to_string(width) + "x" + std::to_string(height) + "-" +
                     Sha256::hex(std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size()));
    data->rgb = std::move(pixels);
    return Picture(width, height, std::move(data));
}

}  // namespace quirewell
