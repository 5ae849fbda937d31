/*
 * Wraps FFmpeg's error text and its process-wide log level.
 */
#include "core/media/FfmpegSupport.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace quirewell::FfmpegSupport {

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void quietLogs() {
    // The level is only lowered, so a quieter setting stays.
    if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
}

}  // namespace quirewell::FfmpegSupport
