/*
 * Converts RGB frames to YUV 4:2:0, encodes them with libx264 and muxes the packets into a
 * QuickTime file. The constructor opens the encoder, then the file, and writes the header;
 * append() converts and sends one frame, and finish() flushes the encoder and writes the trailer.
 * Both pass their packets on through State::drain(), which moves timestamps from the encoder's
 * time base to the track's.
 */
#include "core/platform/MovieWriter.h"

#include "core/platform/FfmpegSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace quirewell {
namespace {

void check(int code, const std::string& what) {
    if (code < 0) throw MovieWriter::Failure(what + ": " + FfmpegSupport::errorText(code));
}

}  // namespace

struct MovieWriter::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    bool headerWritten = false;
    bool finished = false;
    int width = 0;
    int height = 0;

    ~State() {
        // Without finish() the trailer is still written, so packets already muxed stay playable;
        // frames held inside the encoder are lost. The header flag matters because a trailer may
        // not be written without a header.
        if (format && headerWritten && !finished) av_write_trailer(format);
        if (format && format->pb) avio_closep(&format->pb);
        // This frees the stream too, which is why `stream` has no release of its own.
        avformat_free_context(format);
        avcodec_free_context(&codec);
        sws_freeContext(scaler);
        av_packet_free(&packet);
    }

    // Hands every packet the encoder has ready to the muxer.
    void drain() {
        while (true) {
            const int code = avcodec_receive_packet(codec, packet);
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return;
            check(code, "encoding a video frame");
            // One tick is one frame in the encoder's time base, so this must precede the
            // rescaling. At 30 frames per second and a track time base of 1/15360, it becomes 512.
            if (packet->duration == 0) packet->duration = 1;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            check(written, "writing the movie");
        }
    }
};

MovieWriter::MovieWriter(const std::filesystem::path& path, int width, int height, int framesPerSecond)
    : state_(std::make_unique<State>()) {
    // 4:2:0 stores colour at half size both ways, so odd sizes do not fit: 1920 × 1080 has 960 ×
    // 540 colour samples.
    if (width <= 0 || height <= 0 || width % 2 || height % 2 || framesPerSecond <= 0)
        throw Failure("a movie needs an even, positive size and a positive frame rate");
    FfmpegSupport::quietLogs();
    State& s = *state_;
    s.width = width;
    s.height = height;

    // The "file:" prefix keeps a colon in the path from naming another protocol.
    const std::string url = "file:" + std::filesystem::absolute(path).string();
    check(avformat_alloc_output_context2(&s.format, av_guess_format("mov", nullptr, nullptr), nullptr, url.c_str()),
          "creating the movie");
    // Keeps the muxer from writing data that varies with the time or the library build.
    s.format->flags |= AVFMT_FLAG_BITEXACT;

    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder) throw Failure("no H.264 encoder is available");
    s.codec = avcodec_alloc_context3(encoder);
    s.packet = av_packet_alloc();
    if (!s.codec || !s.packet) throw Failure("out of memory for the movie encoder");
    s.codec->width = width;
    s.codec->height = height;
    s.codec->time_base = AVRational{1, framesPerSecond};
    s.codec->framerate = AVRational{framesPerSecond, 1};
    s.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // Without B-frames, packets come out in the order the frames are shown.
    s.codec->max_b_frames = 0;
    // One encoder thread: the bytes must not depend on the number of cores.
    s.codec->thread_count = 1;
    s.codec->color_range = AVCOL_RANGE_MPEG;
    s.codec->colorspace = AVCOL_SPC_BT709;
    s.codec->color_primaries = AVCOL_PRI_BT709;
    s.codec->color_trc = AVCOL_TRC_BT709;
    // Must be set before the encoder opens, which is when it places its parameter sets in the
    // extradata copied to the track below.
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(s.codec->priv_data, "preset", "medium", 0);
    check(avcodec_open2(s.codec, encoder, nullptr), "opening the H.264 encoder");

    s.stream = avformat_new_stream(s.format, nullptr);
    if (!s.stream) throw Failure("out of memory for the movie track");
    // Only a request: writing the header may change it, so drain() reads the stream's value for
    // each packet.
    s.stream->time_base = s.codec->time_base;
    check(avcodec_parameters_from_context(s.stream->codecpar, s.codec), "describing the video track");

    s.scaler = sws_getContext(width, height, AV_PIX_FMT_0RGB32, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                              nullptr, nullptr, nullptr);
    if (!s.scaler) throw Failure("no pixel converter for the movie");
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // Full-range RGB in, limited-range BT.709 out, matching the colour tags set on the encoder. 1
    // << 16 is 1.0 in fixed point, leaving contrast and saturation unchanged.
    sws_setColorspaceDetails(s.scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);

    check(avio_open(&s.format->pb, url.c_str(), AVIO_FLAG_WRITE), "opening " + path.string());
    check(avformat_write_header(s.format, nullptr), "writing the movie header");
    s.headerWritten = true;
}

MovieWriter::~MovieWriter() = default;

// The frame number is the timestamp: 90 at 30 frames per second shows at 3 seconds. Numbers must
// rise from call to call, though they may skip.
bool MovieWriter::append(const uint32_t* pixels, int64_t frameNumber) {
    State& s = *state_;
    if (s.finished) throw Failure("the movie is already finished");
    AVFrame* frame = av_frame_alloc();
    if (!frame) return false;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = s.width;
    frame->height = s.height;
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return false;
    }
    const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(pixels)};
    const int sourceStride[1] = {4 * s.width};
    sws_scale(s.scaler, source, sourceStride, 0, s.height, frame->data, frame->linesize);
    frame->pts = frameNumber;
    const int code = avcodec_send_frame(s.codec, frame);
    av_frame_free(&frame);
    check(code, "encoding a video frame");
    s.drain();
    return true;
}

void MovieWriter::finish() {
    State& s = *state_;
    if (s.finished) return;
    check(avcodec_send_frame(s.codec, nullptr), "draining the H.264 encoder");
    s.drain();
    // Set before the trailer is written, so that if writing it fails the destructor does not write
    // a second one; it still closes the file.
    s.finished = true;
    check(av_write_trailer(s.format), "completing the movie");
    check(avio_closep(&s.format->pb), "closing the movie");
}

}  // namespace quirewell
