#pragma once
// Writes a QuickTime movie with one H.264 video track from in-memory frames.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace quirewell {

class MovieWriter {
public:
    struct Failure : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Creates (or truncates) the file at `path`. Throws Failure when the
    // encoder or the file cannot be set up.
    MovieWriter(const std::filesystem::path& path, int width, int height, int framesPerSecond);
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Adds one frame shown at frameNumber / framesPerSecond seconds. `pixels`
    // holds width × height words 0x00RRGGBB (native byte order), rows top first.
    // Returns false, and leaves the frame's time empty, when no buffer could be
    // made for it; throws Failure when encoding fails.
    bool append(const uint32_t* pixels, int64_t frameNumber);

    // Drains the encoder and completes the file; throws Failure on error.
    void finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quirewell
