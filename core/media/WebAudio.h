#pragma once
// Audio for web pages (FFmpeg): whether browsers play a file as it stands, and
// an AAC rendition in an MPEG-4 audio file (.m4a) of one they do not, such as a
// voice message in a Core Audio Format file or AMR. Thread-safe. Files are
// read as MediaInput reads them; the rendition is bounded in length, so a
// damaged or hostile file costs at most that much work and memory.

#include <optional>
#include <string>

namespace quirewell::WebAudio {

// The longest audio a rendition is made of; longer files get none.
inline constexpr double maxSeconds = 4 * 3600;

// A file whose container and first audio track both play in the common
// browsers: AAC or MP3 in MPEG-4, MP3, ADTS AAC, Opus, Vorbis or FLAC in Ogg,
// FLAC, WebM, or 8- and 16-bit PCM in WAV.
bool playsAsItIs(const std::string& path);

// The first audio track as AAC (low complexity), mono or stereo, in an
// MPEG-4 audio file; the same file gives the same bytes. None when the file
// has no audio track that decodes, or decodes to more than `longest` seconds.
std::optional<std::string> rendition(const std::string& path, double longest = maxSeconds);

}  // namespace quirewell::WebAudio
