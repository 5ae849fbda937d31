#pragma once
// A picture to draw on a page: JPEG bytes, stored in the PDF as they are, or
// plain RGB pixels. A picture drawn several times is stored once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quirewell {

class Picture {
public:
    // Absent unless the bytes are a JPEG whose frame header gives its size.
    static std::optional<Picture> fromJpeg(std::string bytes);
    // Row-major RGB, three bytes a pixel; absent when the sizes do not match.
    static std::optional<Picture> fromRgb(int width, int height, std::vector<uint8_t> pixels);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isJpeg() const { return !data_->jpeg.empty(); }
    const std::string& jpeg() const { return data_->jpeg; }
    const std::vector<uint8_t>& rgb() const { return data_->rgb; }
    // Stable for equal contents: the PDF's key for storing the picture once.
    const std::string& uniqueId() const { return data_->uniqueId; }

private:
    struct Data {
        std::string jpeg;
        std::vector<uint8_t> rgb;
        std::string uniqueId;
    };
    Picture(int width, int height, std::shared_ptr<const Data> data)
        : width_(width), height_(height), data_(std::move(data)) {}

    int width_ = 0;
    int height_ = 0;
    std::shared_ptr<const Data> data_;  // shared: copies of a picture are cheap
};

// The pixel size in a JPEG's frame header; absent for anything else.
std::optional<std::pair<int, int>> jpegSize(const std::string& bytes);

}  // namespace quirewell
