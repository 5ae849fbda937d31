#pragma once
// Audio and video files (FFmpeg): playing times and still frames. Every
// function is thread-safe. Files are outside input: they are read only through
// the local file protocol and a fixed list of container formats, so a file
// cannot make the demuxer open other files or the network.

#include <optional>
#include <string>

#include "core/graphics/Bitmap.h"

namespace quirewell::Media {

// The playing time in seconds as the container states it, or none when the
// file cannot be read as media. The value is not checked for sense.
std::optional<double> duration(const std::string& path);

// The frame of the first video track shown at `seconds` (or the last one
// before the track ends), upright by the track's display matrix, shrunk
// (never enlarged) to fit within `maxPixels` by `maxPixels`. None for a file
// without a video track or whose frames do not decode.
std::optional<Bitmap> frame(const std::string& path, double seconds, int maxPixels);

}  // namespace quirewell::Media
