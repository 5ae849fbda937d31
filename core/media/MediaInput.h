#pragma once
// Opening an attachment's audio or video file through FFmpeg. Files are
// outside input: they are read only through the local file protocol and a
// fixed list of container formats, so a file cannot make the demuxer open
// other files or the network.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>
#include <string>

namespace quirewell::MediaInput {

struct FormatClose {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Format = std::unique_ptr<AVFormatContext, FormatClose>;
using Codec = std::unique_ptr<AVCodecContext, CodecFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;

// Damaged attachments make the demuxers and decoders log at length, while a
// caller only needs to learn that there is no value: while one of these lives,
// the messages of this thread's reads are dropped.
class QuietReading {
public:
    QuietReading();
    ~QuietReading();
    QuietReading(const QuietReading&) = delete;
    QuietReading& operator=(const QuietReading&) = delete;
};

// The file opened for reading; none when it is not media of an allowed container.
Format open(const std::string& path);

// Probing decodes packets to learn what the container header left out.
bool analyze(AVFormatContext* format);

// A decoder for the stream, opened; none when there is no decoder for it.
Codec openDecoder(const AVStream* stream);

}  // namespace quirewell::MediaInput
