/*
 * Reads a playing time from container data, or turns one moment of a video into an upright bitmap.
 * For a picture, the video stream is chosen, a decoder runs forward from a seek point to the
 * wanted timestamp, and the frame is scaled to RGBA in its stored orientation before its pixels
 * are turned. Scaling first means the turn handles only the small output. Nothing is kept between
 * calls: each one owns its file, decoder and frames.
 */
#include "core/media/Media.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/base/Numeric.h"
#include "core/media/MediaInput.h"
#include "core/media/Pictures.h"

namespace quirewell::Media {
namespace {

using namespace MediaInput;

// Frames decoded after the seek before giving up on reaching the wanted time.
constexpr int maxDecodedFrames = 600;

struct ScaleFree {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
using Scale = std::unique_ptr<SwsContext, ScaleFree>;

// A null stream counts as undescribed, so frame() probes the file in that case too.
bool isDescribed(const AVStream* stream) {
    return stream && stream->codecpar->codec_id != AV_CODEC_ID_NONE && stream->codecpar->width > 0 &&
           stream->codecpar->height > 0;
}

AVStream* videoStream(AVFormatContext* format) {
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream* stream = format->streams[i];
        // Cover art is also listed as a video stream; its disposition flag tells it from a real
        // track.
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return stream;
    }
    return nullptr;
}

// Clockwise quarter turns that make the track upright.
int quarterTurns(const AVStream* stream) {
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(int32_t)) return 0;
    // FFmpeg gives the angle counterclockwise, so the sign is flipped to count clockwise.
    const double degrees = -av_display_rotation_get(reinterpret_cast<const int32_t*>(data));
    const auto turns = Numeric::roundToInt64(degrees / 90.0);
    if (!turns) return 0;
    // C++ remainders keep the sign, so adding 4 brings the result into 0 to 3: a matrix angle of
    // 90 gives -1 turn, which becomes 3.
    return static_cast<int>(((*turns % 4) + 4) % 4);
}

// Decodes from the nearest earlier key frame up to the frame shown at `target`
// (in stream time base); the last decoded frame when the track ends first.
Frame decodeFrameAt(AVFormatContext* format, AVStream* stream, AVCodecContext* codec, int64_t target) {
    // Decoding only runs forwards, so the seek must land at or before the target. The decoder is
    // freshly opened and needs no flush.
    av_seek_frame(format, stream->index, target, AVSEEK_FLAG_BACKWARD);
    Packet packet(av_packet_alloc());
    Frame decoded(av_frame_alloc());
    Frame kept;
    if (!packet || !decoded) return nullptr;
    int frames = 0;
    bool draining = false;
    for (;;) {
        if (!draining) {
            if (av_read_frame(format, packet.get()) < 0) {
                draining = true;
                // A null packet starts draining: the decoder hands out the frames it still holds,
                // which may include the wanted one.
                avcodec_send_packet(codec, nullptr);
            } else {
                const bool ours = packet->stream_index == stream->index;
                // A damaged packet is skipped; later ones may still decode.
                if (ours) avcodec_send_packet(codec, packet.get());
                av_packet_unref(packet.get());
                if (!ours) continue;
            }
        }
        // Every ready frame is taken before the next packet is read, so the decoder has room for
        // new input.
        for (;;) {
            const int status = avcodec_receive_frame(codec, decoded.get());
            if (status == AVERROR(EAGAIN)) {
                if (draining) return kept;
                break;
            }
            if (status < 0) return kept;  // end of stream or a decoder failure
            // Read before the unref below, which resets the frame's fields.
            const int64_t shown = decoded->best_effort_timestamp;
            // The clone holds its own reference to the picture data, so it survives the reuse of
            // `decoded` and remains the fallback if no later frame arrives.
            kept.reset(av_frame_clone(decoded.get()));
            av_frame_unref(decoded.get());
            if (!kept) return nullptr;
            // A frame without a timestamp cannot end the search by time, but it still counts
            // towards the limit.
            if ((shown != AV_NOPTS_VALUE && shown >= target) || ++frames >= maxDecodedFrames) return kept;
        }
    }
}

struct Size {
    int width;
    int height;
};

// The size of the upright picture, shrunk to fit the box, pixel aspect applied.
std::optional<Size> uprightSize(const AVFrame* frame, AVRational aspect, int turns, int maxPixels) {
    double width = frame->width;
    double height = frame->height;
    // Example: 1440x1080 with pixel aspect 4:3 becomes 1920x1080, one quarter turn makes it
    // 1080x1920, and a box of 480 scales it by 0.25 to 270x480.
    if (aspect.num > 0 && aspect.den > 0) width = width * aspect.num / aspect.den;
    if (turns % 2 == 1) std::swap(width, height);
    const double scale = std::min(1.0, maxPixels / std::max(width, height));
    const auto w = Numeric::roundToInt64(width * scale);
    const auto h = Numeric::roundToInt64(height * scale);
    if (!w || !h) return std::nullopt;
    // A very thin picture may round to 0 on its short side; at least one pixel is kept.
    return Size{static_cast<int>(std::clamp<int64_t>(*w, 1, maxPixels)),
                static_cast<int>(std::clamp<int64_t>(*h, 1, maxPixels))};
}

std::optional<Bitmap> scaled(const AVFrame* frame, Size size) {
    Scale scale(sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), size.width,
                               size.height, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scale) return std::nullopt;
    // Untagged video is taken as BT.709 from 720 lines up and as swscale's default below that.
    const int space = frame->colorspace == AVCOL_SPC_UNSPECIFIED
                          ? (frame->height >= 720 ? SWS_CS_ITU709 : SWS_CS_DEFAULT)
                          : static_cast<int>(frame->colorspace);
    // The source range follows the frame's tag, while the output is full range. Brightness 0 and 1
    // << 16 for contrast and saturation (16.16 fixed point) leave the picture unadjusted.
    sws_setColorspaceDetails(scale.get(), sws_getCoefficients(space), frame->color_range == AVCOL_RANGE_JPEG,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    Bitmap bitmap;
    bitmap.width = size.width;
    bitmap.height = size.height;
    bitmap.rgba.resize(bitmap.stride() * static_cast<size_t>(size.height));
    uint8_t* planes[4] = {bitmap.rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(bitmap.stride()), 0, 0, 0};
    // Fewer rows than asked for would leave part of the bitmap unwritten, so that counts as
    // failure.
    if (sws_scale(scale.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) != size.height)
        return std::nullopt;
    return bitmap;
}

// Turns the bitmap clockwise by quarter turns.
Bitmap turned(const Bitmap& in, int turns) {
    if (turns == 0) return in;
    Bitmap out;
    out.width = turns == 2 ? in.width : in.height;
    out.height = turns == 2 ? in.height : in.width;
    out.hasAlpha = in.hasAlpha;
    out.rgba.resize(in.rgba.size());
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            // Target position of the source pixel. For a 3x2 input turned once, the output is 2x3
            // and the top-left pixel (0, 0) lands at (1, 0), the top right.
            int tx = 0, ty = 0;
            if (turns == 1) {
                tx = in.height - 1 - y;
                ty = x;
            } else if (turns == 2) {
                tx = in.width - 1 - x;
                ty = in.height - 1 - y;
            } else {
                tx = y;
                ty = in.width - 1 - x;
            }
            const size_t from = static_cast<size_t>(y) * in.stride() + static_cast<size_t>(x) * 4;
            const size_t to = static_cast<size_t>(ty) * out.stride() + static_cast<size_t>(tx) * 4;
            std::copy_n(&in.rgba[from], 4, &out.rgba[to]);
        }
    }
    return out;
}

}  // namespace

std::optional<double> duration(const std::string& path) {
    // Declared before the file, so it is destroyed after it and closing is quiet too.
    QuietReading quiet;
    Format format = open(path);
    if (!format) return std::nullopt;
    // Probing is slower than reading the header, so it runs only when the header gives no
    // duration.
    if (format->duration == AV_NOPTS_VALUE && !analyze(format.get())) return std::nullopt;
    if (format->duration != AV_NOPTS_VALUE) return static_cast<double>(format->duration) / AV_TIME_BASE;
    std::optional<double> longest;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->duration == AV_NOPTS_VALUE) continue;
        // Stream durations count in the stream's own time base: 90000 units of 1/30000 are 3
        // seconds.
        const double seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
        if (!longest || seconds > *longest) longest = seconds;
    }
    return longest;
}

std::optional<Bitmap> frame(const std::string& path, double seconds, int maxPixels) {
    if (maxPixels < 1 || !std::isfinite(seconds)) return std::nullopt;
    QuietReading quiet;
    Format format = open(path);
    if (!format) return std::nullopt;
    AVStream* stream = videoStream(format.get());
    if (!isDescribed(stream)) {
        if (!analyze(format.get())) return std::nullopt;
        // Looked up again because probing can add streams that the header did not list.
        stream = videoStream(format.get());
    }
    if (!stream || stream->time_base.num <= 0 || stream->time_base.den <= 0) return std::nullopt;
    // Widened before multiplying so that the product cannot overflow int; the check comes before a
    // decoder is opened.
    const int64_t pixels = int64_t{stream->codecpar->width} * stream->codecpar->height;
    if (pixels > Pictures::maxSourcePixels) return std::nullopt;
    Codec codec = openDecoder(stream);
    if (!codec) return std::nullopt;

    const auto offset = Numeric::roundToInt64(seconds / av_q2d(stream->time_base));
    if (!offset) return std::nullopt;
    // A track's timestamps need not begin at zero. With time base 1/30000 and start 3000, 2.5
    // seconds is offset 75000 and target 78000.
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const auto target = Numeric::add(start, *offset);
    if (!target) return std::nullopt;

    Frame decoded = decodeFrameAt(format.get(), stream, codec.get(), *target);
    if (!decoded || decoded->width <= 0 || decoded->height <= 0) return std::nullopt;
    const AVRational aspect = av_guess_sample_aspect_ratio(format.get(), stream, decoded.get());
    const int turns = quarterTurns(stream);
    const auto size = uprightSize(decoded.get(), aspect, turns, maxPixels);
    if (!size) return std::nullopt;
    // Scale into the unturned shape, then turn it upright.
    const Size unturned = turns % 2 == 1 ? Size{size->height, size->width} : *size;
    // For odd turns the sides were swapped back: an upright 270x480 is scaled as 480x270, and
    // turned() swaps them again.
    auto bitmap = scaled(decoded.get(), unturned);
    if (!bitmap) return std::nullopt;
    return turned(*bitmap, turns);
}

}  // namespace quirewell::Media
