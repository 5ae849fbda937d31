#pragma once
// Small helpers shared by the FFmpeg-based encoders.

#include <string>

namespace quirewell::FfmpegSupport {

// FFmpeg's text for an error code.
std::string errorText(int code);

// Keeps the encoders' progress chatter off stderr; errors still show.
void quietLogs();

}  // namespace quirewell::FfmpegSupport
