#pragma once
// Small picture, video and document files for the media tests, made with the
// command-line tools and a few byte-level edits for damaged and hostile files.

#include <filesystem>
#include <optional>
#include <string>

namespace quirewell::test {

// Runs a shell command and fails the calling test when it fails.
void run(const std::string& command);

// EXIF (APP1/eXIf payload: a little-endian TIFF structure) with the given fields.
struct Exif {
    std::optional<std::string> make;
    std::optional<std::string> userComment;
    std::optional<int> orientation;
};
std::string exifTiff(const Exif& exif);

// Copies of a JPEG or PNG file with the EXIF block put in after the header.
void addJpegExif(const std::filesystem::path& jpeg, const Exif& exif);
void addPngExif(const std::filesystem::path& png, const Exif& exif);

// Rewrites the dimensions a JPEG's frame header or a PNG's IHDR claims.
void claimJpegSize(const std::filesystem::path& jpeg, int width, int height);
void claimPngSize(const std::filesystem::path& png, uint32_t width, uint32_t height);

// `size` bytes of reproducible noise.
std::string noise(size_t size, unsigned seed = 7);

}  // namespace quirewell::test
