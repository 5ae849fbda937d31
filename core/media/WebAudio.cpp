/*
 * Tells whether browsers can play a file as it is, and otherwise turns its audio into AAC inside
 * an MPEG-4 file built in memory. Both entry points open and analyze the input, then take the
 * audio stream FFmpeg rates best. A Transcoder is used in a fixed order: start, run, then bytes.
 * Samples pass from decoder to resampler to a queue, and from there in encoder-sized frames
 * through the encoder and muxer into a MemoryFile. Packets that do not decode are passed over,
 * while a failure further along gives up the whole rendition.
 */
#include "core/media/WebAudio.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/media/MediaInput.h"

namespace quirewell::WebAudio {
namespace {

using namespace MediaInput;

// Bits per second for one channel, so stereo is encoded at 96000.
constexpr int64_t bitRatePerChannel = 48000;
constexpr int fallbackRate = 48000;
constexpr int ioBufferSize = 64 * 1024;

struct Playable {
    // Compared as one whole string with the name of the opened format, so a comma-separated list
    // must match FFmpeg's spelling exactly, aliases and order included.
    const char* container;  // the demuxer's name
    std::vector<AVCodecID> codecs;
};

const std::vector<Playable>& playable() {
    static const std::vector<Playable> table{
        {"mov,mp4,m4a,3gp,3g2,mj2", {AV_CODEC_ID_AAC, AV_CODEC_ID_MP3}},
        {"mp3", {AV_CODEC_ID_MP3}},
        {"aac", {AV_CODEC_ID_AAC}},
        {"ogg", {AV_CODEC_ID_OPUS, AV_CODEC_ID_VORBIS, AV_CODEC_ID_FLAC}},
        {"flac", {AV_CODEC_ID_FLAC}},
        {"matroska,webm", {AV_CODEC_ID_OPUS, AV_CODEC_ID_VORBIS}},
        {"wav", {AV_CODEC_ID_PCM_S16LE, AV_CODEC_ID_PCM_U8}},
    };
    return table;
}

struct ResamplerFree {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct FifoFree {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
struct OutputFree {
    // Freeing a format context leaves a custom I/O context alone, so that goes first, and its
    // buffer before it. The buffer is reached through pb because the library may have replaced the
    // one first allocated.
    void operator()(AVFormatContext* context) const {
        if (context->pb) {
            av_freep(&context->pb->buffer);
            avio_context_free(&context->pb);
        }
        avformat_free_context(context);
    }
};
using Resampler = std::unique_ptr<SwrContext, ResamplerFree>;
using Fifo = std::unique_ptr<AVAudioFifo, FifoFree>;
using Output = std::unique_ptr<AVFormatContext, OutputFree>;

// The muxer's output, kept in memory: it writes the sample table last and
// seeks back to finish the header.
struct MemoryFile {
    std::string bytes;
    int64_t position = 0;

    static int write(void* opaque, uint8_t* data, int size) {
        auto& file = *static_cast<MemoryFile*>(opaque);
        // Overwrites what lies under the position and grows the string only past its end. With 100
        // bytes and the position at 40, writing 20 ends at 60 and the length stays 100.
        const size_t end = static_cast<size_t>(file.position) + static_cast<size_t>(size);
        if (end > file.bytes.size()) file.bytes.resize(end);
        std::memcpy(file.bytes.data() + file.position, data, static_cast<size_t>(size));
        file.position = static_cast<int64_t>(end);
        return size;
    }

    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto& file = *static_cast<MemoryFile*>(opaque);
        const auto size = static_cast<int64_t>(file.bytes.size());
        // The muxer is asking for the size here, not moving, so the position stays put.
        if (whence & AVSEEK_SIZE) return size;
        int64_t to = offset;
        if ((whence & ~AVSEEK_FORCE) == SEEK_CUR) to += file.position;
        else if ((whence & ~AVSEEK_FORCE) == SEEK_END) to += size;
        // The end itself is allowed, which is where appending starts. Refusing anything beyond it
        // keeps the position within the string, so a write cannot leave a gap.
        if (to < 0 || to > size) return AVERROR(EINVAL);
        file.position = to;
        return to;
    }
};

// The stream belongs to the format and is valid as long as that is open; null when there is no
// audio.
AVStream* firstAudio(AVFormatContext* format) {
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    return index < 0 ? nullptr : format->streams[index];
}

// Keeps the source rate if the encoder lists it. The list ends with a zero; an encoder without a
// list gets the fallback, whatever the source rate.
int outputRate(const AVCodec* encoder, int rate) {
    for (const int* supported = encoder->supported_samplerates; supported && *supported; ++supported)
        if (*supported == rate) return rate;
    return fallbackRate;
}

// A layout of unspecified order knows its channel count but not which speaker is which, so the
// standard layout for that count stands in. The caller must uninit the result.
AVChannelLayout inputLayout(const AVCodecContext* decoder) {
    AVChannelLayout layout{};
    if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_copy(&layout, &decoder->ch_layout) < 0)
        av_channel_layout_default(&layout, decoder->ch_layout.nb_channels);
    return layout;
}

// One transcoding: decoded frames are resampled into a queue, which the
// encoder takes a whole frame at a time.
class Transcoder {
public:
    // To be called once, before run. The stream is borrowed, so its format must stay open for as
    // long as the transcoder works.
    bool start(AVStream* source, double longest) {
        source_ = source;
        decoder_ = openDecoder(source);
        if (!decoder_ || decoder_->sample_rate <= 0 || decoder_->ch_layout.nb_channels <= 0) return false;
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac) return false;
        encoder_.reset(avcodec_alloc_context3(aac));
        if (!encoder_) return false;
        // Mono stays mono; anything wider is mixed down to stereo by the resampler.
        const int channels = std::min(decoder_->ch_layout.nb_channels, 2);
        const int rate = outputRate(aac, decoder_->sample_rate);
        encoder_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        encoder_->sample_rate = rate;
        av_channel_layout_default(&encoder_->ch_layout, channels);
        encoder_->bit_rate = bitRatePerChannel * channels;
        // One tick is one sample, which lets encodeQueued use its running sample count as the
        // timestamp.
        encoder_->time_base = AVRational{1, rate};
        encoder_->profile = FF_PROFILE_AAC_LOW;
        encoder_->thread_count = 1;
        // The global header puts the AAC setup into the codec parameters, where an MPEG-4 file
        // needs it, instead of into the stream. Flags have to be set before the encoder is opened.
        encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER | AV_CODEC_FLAG_BITEXACT;
        if (avcodec_open2(encoder_.get(), aac, nullptr) < 0) return false;
        // The limit counts samples per channel at the output rate: 60 seconds at 48000 Hz make
        // 2,880,000.
        limit_ = static_cast<int64_t>(std::clamp(longest, 0.0, maxSeconds) * rate);
        // Both steps read the opened encoder: its frame size sizes the queue, and its parameters
        // describe the output stream.
        return openResampler() && openOutput();
    }

    // Reads the whole track; false when it fails or runs too long.
    bool run(AVFormatContext* input) {
        Packet packet(av_packet_alloc());
        if (!packet) return false;
        while (av_read_frame(input, packet.get()) >= 0) {
            const bool ours = packet->stream_index == source_->index;
            // A damaged packet is skipped; later ones may still decode.
            if (ours) avcodec_send_packet(decoder_.get(), packet.get());
            av_packet_unref(packet.get());
            // Emptying the decoder after each packet makes room for the next one, which it could
            // otherwise refuse.
            if (ours && !takeDecoded()) return false;
        }
        // A null packet tells the decoder that the input has ended, so it hands over the frames it
        // held back. The stages are then emptied in the order samples flow through them: decoder,
        // resampler, queue, encoder. Another order would lose the tail.
        avcodec_send_packet(decoder_.get(), nullptr);
        if (!takeDecoded() || !resample(nullptr, 0) || !encodeQueued(true)) return false;
        // A track that gave no samples at all counts as a failure, not as an empty file. The
        // trailer must come after the encoder's last packet, since it completes the file.
        if (written_ == 0 || !encode(nullptr)) return false;
        return av_write_trailer(output_.get()) >= 0;
    }

    // Moves the file out, so call it once, after run has succeeded.
    std::string bytes() { return std::move(file_.bytes); }

private:
    bool openResampler() {
        AVChannelLayout in = inputLayout(decoder_.get());
        SwrContext* context = nullptr;
        const int status = swr_alloc_set_opts2(&context, &encoder_->ch_layout, encoder_->sample_fmt,
                                               encoder_->sample_rate, &in, decoder_->sample_fmt,
                                               decoder_->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        resampler_.reset(context);
        // Remembered so that takeDecoded can recognize frames the resampler was not set up for.
        inputRate_ = decoder_->sample_rate;
        inputFormat_ = decoder_->sample_fmt;
        inputChannels_ = decoder_->ch_layout.nb_channels;
        if (status < 0 || swr_init(context) < 0) return false;
        // Starts with room for one encoder frame; resample enlarges it as needed. A frame size of
        // 0 means the encoder takes any size, and is treated as 1.
        fifo_.reset(av_audio_fifo_alloc(encoder_->sample_fmt, encoder_->ch_layout.nb_channels,
                                        std::max(encoder_->frame_size, 1)));
        return fifo_ != nullptr;
    }

    bool openOutput() {
        AVFormatContext* context = nullptr;
        if (avformat_alloc_output_context2(&context, nullptr, "ipod", nullptr) < 0) return false;
        // Owned from here on, so the early returns below free it.
        output_.reset(context);
        auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferSize));
        if (!buffer) return false;
        // On success the I/O context takes over the buffer and OutputFree releases both; on
        // failure the buffer is still ours to free.
        context->pb = avio_alloc_context(buffer, ioBufferSize, 1, &file_, nullptr, MemoryFile::write, MemoryFile::seek);
        if (!context->pb) {
            av_free(buffer);
            return false;
        }
        // No library version or date in the file: the same audio gives the same bytes.
        context->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
        AVStream* stream = avformat_new_stream(context, nullptr);
        if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder_.get()) < 0) return false;
        stream->time_base = encoder_->time_base;
        return avformat_write_header(context, nullptr) >= 0;
    }

    // Takes all frames the decoder has ready and encodes as it goes, so less than one encoder
    // frame stays queued between calls. False means that resampling or encoding failed, not
    // decoding.
    bool takeDecoded() {
        Frame frame(av_frame_alloc());
        if (!frame) return false;
        for (;;) {
            const int status = avcodec_receive_frame(decoder_.get(), frame.get());
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
            if (status < 0) return true;  // nothing more from this packet; the next may decode
            // A frame whose shape changed midway is dropped rather than misread.
            const bool same = frame->sample_rate == inputRate_ && frame->format == inputFormat_ &&
                              frame->ch_layout.nb_channels == inputChannels_;
            const bool ok = !same || resample(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame.get());
            if (!ok || !encodeQueued(false)) return false;
        }
    }

    // Room for `count` samples in the encoder's shape.
    Frame encoderFrame(int count) const {
        Frame frame(av_frame_alloc());
        if (!frame) return nullptr;
        // Format, sample count and layout must be set before the buffer is requested, as its size
        // follows from them.
        frame->format = encoder_->sample_fmt;
        frame->nb_samples = count;
        frame->sample_rate = encoder_->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &encoder_->ch_layout) < 0 ||
            av_frame_get_buffer(frame.get(), 0) < 0)
            return nullptr;
        return frame;
    }

    // Resamples into the queue; no input drains the resampler.
    bool resample(const uint8_t** input, int count) {
        // An upper bound that includes samples the resampler still holds from earlier calls; the
        // real number comes from swr_convert.
        const int room = swr_get_out_samples(resampler_.get(), count);
        if (room < 0) return false;
        if (room == 0) return true;
        // Tested with the upper bound, before memory is taken for the samples. With a limit of
        // 2,880,000 and 2,879,500 already queued, room for 1,000 is refused.
        if (queued_ + room > limit_) return false;
        // The new size is the total capacity, not an addition, hence the current fill plus the
        // room.
        if (av_audio_fifo_realloc(fifo_.get(), av_audio_fifo_size(fifo_.get()) + room) < 0) return false;
        Frame converted = encoderFrame(room);
        if (!converted) return false;
        const int got = swr_convert(resampler_.get(), converted->extended_data, room, input, count);
        if (got < 0) return false;
        if (got > 0 && av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(converted->extended_data), got) != got)
            return false;
        queued_ += got;
        return true;
    }

    // Encodes every whole frame in the queue, and the rest too at the end.
    bool encodeQueued(bool last) {
        // With a frame size of 1024 and 2500 samples waiting, two frames go out and 452 samples
        // wait for more. At the end those 452 leave as a short frame, which a fixed-size encoder
        // accepts only as its last.
        const int size = std::max(encoder_->frame_size, 1);
        for (;;) {
            const int available = av_audio_fifo_size(fifo_.get());
            if (available == 0 || (!last && available < size)) return true;
            const int count = std::min(available, size);
            Frame frame = encoderFrame(count);
            if (!frame) return false;
            if (av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->extended_data), count) != count)
                return false;
            frame->pts = written_;
            written_ += count;
            if (!encode(frame.get())) return false;
        }
    }

    // Sends a frame (none: the end) and writes the packets it gives.
    bool encode(const AVFrame* frame) {
        // Collecting packets until the encoder asks for more input leaves it ready to accept the
        // next frame.
        if (avcodec_send_frame(encoder_.get(), frame) < 0) return false;
        Packet packet(av_packet_alloc());
        if (!packet) return false;
        for (;;) {
            const int status = avcodec_receive_packet(encoder_.get(), packet.get());
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
            if (status < 0) return false;
            packet->stream_index = 0;
            // Writing the header may have changed the stream's time base, so timestamps are
            // converted from the encoder's.
            av_packet_rescale_ts(packet.get(), encoder_->time_base, output_->streams[0]->time_base);
            // The muxer takes over the packet's data and leaves it blank, so it can be reused
            // without an unref.
            if (av_interleaved_write_frame(output_.get(), packet.get()) < 0) return false;
        }
    }

    AVStream* source_ = nullptr;
    Codec decoder_;
    Codec encoder_;
    Resampler resampler_;
    Fifo fifo_;
    MemoryFile file_;
    Output output_;  // after file_, so it is freed first
    int inputRate_ = 0;
    int inputFormat_ = AV_SAMPLE_FMT_NONE;
    int inputChannels_ = 0;
    int64_t limit_ = 0;
    // Samples ever put into the queue, not its present fill; this is what limit_ bounds.
    int64_t queued_ = 0;
    // Samples handed to the encoder so far, and so the timestamp of the next frame.
    int64_t written_ = 0;
};

}  // namespace

bool playsAsItIs(const std::string& path) {
    QuietReading quiet;
    Format format = open(path);
    if (!format || !analyze(format.get())) return false;
    const AVStream* audio = firstAudio(format.get());
    if (!audio) return false;
    // The matching container settles the answer: a WAV file with 24-bit PCM matches "wav", whose
    // codecs lack it, and gives false.
    for (const Playable& entry : playable())
        if (std::strcmp(format->iformat->name, entry.container) == 0)
            return std::find(entry.codecs.begin(), entry.codecs.end(), audio->codecpar->codec_id) != entry.codecs.end();
    return false;
}

std::optional<std::string> rendition(const std::string& path, double longest) {
    QuietReading quiet;
    Format format = open(path);
    if (!format || !analyze(format.get())) return std::nullopt;
    AVStream* audio = firstAudio(format.get());
    if (!audio) return std::nullopt;
    // Declared after the format, so it is destroyed before the stream it points to.
    Transcoder transcoder;
    if (!transcoder.start(audio, longest) || !transcoder.run(format.get())) return std::nullopt;
    return transcoder.bytes();
}

}  // namespace quirewell::WebAudio
