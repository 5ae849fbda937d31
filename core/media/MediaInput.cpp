#include "core/media/MediaInput.h"

#include <cstdarg>
#include <mutex>

#include "core/media/Pictures.h"

namespace quirewell::MediaInput {
namespace {

// Containers a message attachment plays in; anything else (playlists,
// concatenation scripts, image sequences, ...) could name further inputs.
constexpr const char* allowedFormats =
    "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mp3,aac,wav,caf,amr,ogg,flac,mpeg,mpegts,asf,aiff,w64";

thread_local bool readingAttachment = false;

void filteredLog(void* context, int level, const char* format, va_list arguments) {
    if (readingAttachment && level > AV_LOG_PANIC) return;
    av_log_default_callback(context, level, format, arguments);
}

}  // namespace

QuietReading::QuietReading() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(filteredLog); });
    readingAttachment = true;
}

QuietReading::~QuietReading() { readingAttachment = false; }

Format open(const std::string& path) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", allowedFormats, 0);
    AVFormatContext* context = nullptr;
    // The "file:" prefix keeps a path such as "concat:..." from naming a protocol.
    const std::string url = "file:" + path;
    const int status = avformat_open_input(&context, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (status < 0) return nullptr;
    return Format(context);
}

bool analyze(AVFormatContext* format) { return avformat_find_stream_info(format, nullptr) >= 0; }

Codec openDecoder(const AVStream* stream) {
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) return nullptr;
    Codec codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0) return nullptr;
    codec->max_pixels = Pictures::maxSourcePixels;
    // Slice threads add no delay; frame threads would decode frames past the
    // wanted one before handing it out.
    codec->thread_type = FF_THREAD_SLICE;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0) return nullptr;
    return codec;
}

}  // namespace quirewell::MediaInput
