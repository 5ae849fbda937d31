#pragma once
// Decoding and encoding still pictures (libvips). Every function is
// thread-safe. Files are outside input: a picture that is corrupt, truncated,
// of an unknown type or larger than `maxSourcePixels` gives none, never a
// partial picture.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/graphics/Bitmap.h"

namespace quirewell::Pictures {

// Starts the picture library once for the whole process, whoever asks first
// (libvips must not be started from two threads at once); false when it cannot.
bool start();

// Sources with more pixels than this are refused from their header alone,
// so a hostile file cannot make the decoder take unbounded memory or time.
inline constexpr int64_t maxSourcePixels = 100'000'000;

// The first image of the file, upright by its orientation tag, shrunk (never
// enlarged) so that its longer side is at most `maxPixels`; formats that can
// shrink while they decode (JPEG, HEIC, WebP) do so.
std::optional<Bitmap> thumbnail(const std::string& path, int maxPixels);

// JPEG bytes at `quality` from 0 to 1; transparency is flattened onto white.
std::optional<std::string> encodeJpeg(const Bitmap& bitmap, double quality);
std::optional<std::string> encodePng(const Bitmap& bitmap);

// Encoded picture bytes (any supported type) decoded into a bitmap.
std::optional<Bitmap> decode(std::string_view bytes);

// What a picture file's header says about it.
struct Description {
    bool isPng = false;
    std::optional<std::string> userComment;  // EXIF user comment
    std::optional<std::string> cameraMake;   // TIFF camera make, when not empty
};
std::optional<Description> describe(const std::string& path);

}  // namespace quirewell::Pictures
