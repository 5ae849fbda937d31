#pragma once
// Encodes an in-memory sRGB bitmap as a JPEG, HEIC or PNG file image.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quirewell::ImageEncoder {

enum class Format { jpeg, heic, png };

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// `pixels` holds width × height words 0x00RRGGBB (native byte order), rows top
// first. `quality` (0 to 1) applies to the lossy formats. Returns the encoded
// file's bytes; throws Failure when the encoder rejects the image.
std::string encode(const uint32_t* pixels, int width, int height, Format format, double quality);

}  // namespace quirewell::ImageEncoder
