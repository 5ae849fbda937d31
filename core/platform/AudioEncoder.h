#pragma once
// Encodes mono float samples as AAC (low complexity) packets.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace quirewell {

class AudioEncoder {
public:
    struct Failure : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Receives each encoded packet in order.
    using PacketSink = std::function<void(const std::string& packet)>;

    AudioEncoder(int sampleRate, int bitRate, PacketSink sink);
    ~AudioEncoder();
    AudioEncoder(const AudioEncoder&) = delete;
    AudioEncoder& operator=(const AudioEncoder&) = delete;

    // Sample frames in every packet.
    int framesPerPacket() const;
    // Silent frames the encoder puts before the first input sample.
    int primingFrames() const;
    // The decoder configuration (the AudioSpecificConfig bytes).
    std::string decoderConfig() const;

    // Adds up to framesPerPacket() samples; only the last call may pass fewer.
    void encode(const float* samples, int count);
    // Flushes the encoder; no samples may follow.
    void finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quirewell
