/*
 * Turns mono float samples into AAC packets through libavcodec and passes them to the caller's
 * sink, on the calling thread. The constructor opens the codec, encode() sends one block as a
 * frame and drains the packets that are ready, and finish() signals the end and drains the rest.
 * The codec may hold input back, so one encode() call can reach the sink several times or not at
 * all.
 */
#include "core/platform/AudioEncoder.h"

#include <cstring>

#include "core/platform/FfmpegSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace quirewell {
namespace {

void check(int code, const std::string& what) {
    if (code < 0) throw AudioEncoder::Failure(what + ": " + FfmpegSupport::errorText(code));
}

}  // namespace

// Its destructor also runs when the AudioEncoder constructor throws halfway, because state_ is
// complete by then; both free functions accept null.
struct AudioEncoder::State {
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    PacketSink sink;
    // Doubles as the next frame's timestamp, since the codec's time base is one tick per sample.
    int64_t samplesSent = 0;
    bool finished = false;

    ~State() {
        avcodec_free_context(&codec);
        av_packet_free(&packet);
    }

    void drain() {
        while (true) {
            const int code = avcodec_receive_packet(codec, packet);
            // EAGAIN means the codec wants more input, EOF that the flush is complete; both end
            // the loop normally.
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return;
            check(code, "encoding audio");
            // The bytes are copied and the packet released before the sink runs, so a sink that
            // throws leaves no packet data held.
            const std::string bytes(reinterpret_cast<const char*>(packet->data), static_cast<size_t>(packet->size));
            av_packet_unref(packet);
            sink(bytes);
        }
    }
};

AudioEncoder::AudioEncoder(int sampleRate, int bitRate, PacketSink sink) : state_(std::make_unique<State>()) {
    if (sampleRate <= 0 || bitRate <= 0) throw Failure("an audio encoder needs a positive rate");
    FfmpegSupport::quietLogs();
    State& s = *state_;
    s.sink = std::move(sink);
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!encoder) throw Failure("no AAC encoder is available");
    s.codec = avcodec_alloc_context3(encoder);
    s.packet = av_packet_alloc();
    if (!s.codec || !s.packet) throw Failure("out of memory for the audio encoder");
    s.codec->sample_rate = sampleRate;
    // Planar floats: with one channel the samples fill a single plane, which lets encode() copy
    // them straight into data[0].
    s.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    s.codec->bit_rate = bitRate;
    s.codec->time_base = AVRational{1, sampleRate};
    s.codec->profile = FF_PROFILE_AAC_LOW;
    av_channel_layout_default(&s.codec->ch_layout, 1);
    // The decoder configuration goes into the container, not into each packet.
    s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(s.codec, encoder, nullptr), "opening the AAC encoder");
}

AudioEncoder::~AudioEncoder() = default;

int AudioEncoder::framesPerPacket() const { return state_->codec->frame_size; }

int AudioEncoder::primingFrames() const { return state_->codec->initial_padding; }

std::string AudioEncoder::decoderConfig() const {
    const AVCodecContext* codec = state_->codec;
    if (!codec->extradata || codec->extradata_size <= 0) return {};
    return std::string(reinterpret_cast<const char*>(codec->extradata), static_cast<size_t>(codec->extradata_size));
}

void AudioEncoder::encode(const float* samples, int count) {
    State& s = *state_;
    if (s.finished) throw Failure("the audio is already finished");
    if (count <= 0) return;
    if (count > s.codec->frame_size) throw Failure("too many samples for one audio packet");
    AVFrame* frame = av_frame_alloc();
    if (!frame) throw Failure("out of memory for an audio frame");
    frame->format = s.codec->sample_fmt;
    frame->nb_samples = count;
    frame->sample_rate = s.codec->sample_rate;
    frame->pts = s.samplesSent;
    s.samplesSent += count;
    int code = av_channel_layout_copy(&frame->ch_layout, &s.codec->ch_layout);
    // After a failure the later steps are skipped and the code is kept, so the frame is freed once
    // before check() can throw.
    if (code >= 0) code = av_frame_get_buffer(frame, 0);
    if (code >= 0) {
        std::memcpy(frame->data[0], samples, sizeof(float) * static_cast<size_t>(count));
        code = avcodec_send_frame(s.codec, frame);
    }
    av_frame_free(&frame);
    check(code, "encoding audio");
    s.drain();
}

void AudioEncoder::finish() {
    State& s = *state_;
    if (s.finished) return;
    // Set before the flush, so a flush that fails is not tried again and encode() refuses further
    // samples.
    s.finished = true;
    check(avcodec_send_frame(s.codec, nullptr), "draining the AAC encoder");
    s.drain();
}

}  // namespace quirewell
