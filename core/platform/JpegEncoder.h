#pragma once
// Encodes plain RGB pixels as JPEG (through libvips).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quirewell::platform {

// Row-major RGB, three bytes a pixel; quality from 1 to 100. Absent on failure.
std::optional<std::string> encodeJpeg(int width, int height, const std::vector<uint8_t>& rgb, int quality);

}  // namespace quirewell::platform
