/*
 * Checks which audio files are reported as playable as they are and what WebAudio::rendition
 * returns for good, damaged, silent and overlong input. Inputs are made at run time in a temporary
 * directory, by Media::writeAudio or the ffmpeg command, so ffmpeg must be installed with the
 * encoders named here. Each rendition is written back to disk and judged again by the same two
 * measures as its source, playability and duration.
 */
#include "core/media/WebAudio.h"

#include <gtest/gtest.h>

#include "core/media/Media.h"
#include "core/tests/support/MediaFiles.h"
#include "core/tests/support/TestSupport.h"
#include "fixtures/SampleMedia.h"

namespace quirewell {
namespace {

using test::run;
using test::shellQuote;

// `codec` is spliced in unquoted so that it can hold several options, such as "-c:a adpcm_ima_qt
// -f caf"; only the path is quoted. If ffmpeg fails, run records the failure but the path is still
// returned.
std::string tone(const test::TempDir& dir, const std::string& name, const std::string& codec, double seconds = 1.5,
                 int channels = 1) {
    const std::string path = (dir / name).string();
    run("ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" + std::to_string(seconds) +
        " -ac " + std::to_string(channels) + " " + codec + " " + shellQuote(path));
    return path;
}

TEST(WebAudio, AudioBrowsersDoNotPlayGetsAnAacRenditionOfTheSameLength) {
    test::TempDir dir;
    const std::string voice = (dir / "Audio Message.caf").string();
    Media::writeAudio(voice, 2.5);
    // The default of 1.5 seconds matches the default in tone, so only the voice file has to give
    // its own length.
    struct Case {
        const char* name;
        std::string path;
        bool playsAsItIs;
        double seconds = 1.5;
    };
    const std::vector<Case> cases{
        // The length the app shows for it: all the packets hold, priming included.
        {"AAC in CAF", voice, false, *Media::duration(voice)},
        {"IMA ADPCM in CAF", tone(dir, "memo.caf", "-c:a adpcm_ima_qt -f caf"), false},
        {"ALAC in MPEG-4", tone(dir, "alac.m4a", "-c:a alac"), false},
        {"24-bit WAV, six channels", tone(dir, "deep.wav", "-c:a pcm_s24le", 1.5, 6), false},
        {"AAC in MPEG-4", tone(dir, "song.m4a", "-c:a aac"), true},
        {"MP3", tone(dir, "song.mp3", "-c:a libmp3lame"), true},
        {"Opus in Ogg", tone(dir, "song.ogg", "-c:a libopus"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WebAudio::playsAsItIs(c.path), c.playsAsItIs);
        // Files that already play are converted too; playsAsItIs does not decide whether a
        // rendition exists.
        const auto rendition = WebAudio::rendition(c.path);
        ASSERT_TRUE(rendition);
        const auto path = dir / "rendition.m4a";
        test::writeFile(path, *rendition);
        EXPECT_TRUE(WebAudio::playsAsItIs(path.string()));
        EXPECT_NEAR(*Media::duration(path.string()), c.seconds, 0.03);
        EXPECT_EQ(WebAudio::rendition(c.path), rendition) << "the same file gives the same bytes";
    }
}

TEST(WebAudio, DamagedOrSilentFilesGetNoRendition) {
    test::TempDir dir;
    const auto voice = dir / "voice.caf";
    Media::writeAudio(voice, 1.0);
    const std::string whole = test::readFile(voice);
    test::writeFile(dir / "empty.caf", "");
    test::writeFile(dir / "noise.caf", test::noise(40000));
    test::writeFile(dir / "header.caf", whole.substr(0, 200));
    run("ffmpeg -v error -y -f lavfi -i color=s=32x32:d=1 -c:v libx264 -pix_fmt yuv420p " +
        shellQuote((dir / "silent.mp4").string()));
    // missing.caf is never created, so it covers a path with no file behind it.
    for (const char* name : {"empty.caf", "noise.caf", "header.caf", "silent.mp4", "missing.caf"}) {
        const std::string path = (dir / name).string();
        EXPECT_FALSE(WebAudio::playsAsItIs(path)) << name;
        EXPECT_FALSE(WebAudio::rendition(path)) << name;
    }
    // Audio that runs past the limit gets none, however it is stored.
    EXPECT_FALSE(WebAudio::rendition(voice.string(), 0.5));
    // The voice lasts about 1.0 second: a limit of 0.5 refuses it and 1.5 lets it through.
    EXPECT_TRUE(WebAudio::rendition(voice.string(), 1.5));
}

}  // namespace
}  // namespace quirewell
