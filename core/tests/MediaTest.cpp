/*
 * Makes short clips with the ffmpeg command in a temporary folder and reads them back through
 * Media, so the machine needs ffmpeg with libx264 and an AAC encoder. Frames are judged by the red
 * value of one pixel, with wide margins because lossy encoding shifts colours. Absent results
 * matter as much as present ones: sound has no frame, and a text list named like a movie has
 * neither frame nor duration.
 */
#include "core/media/Media.h"

#include <gtest/gtest.h>

#include "core/tests/support/MediaFiles.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

using test::run;
using test::shellQuote;

// Red byte of the middle pixel, with four bytes a pixel, red first. A 64x48 bitmap reads byte (24
// * 64 + 32) * 4 = 6272.
int red(const Bitmap& b) { return b.rgba[(static_cast<size_t>(b.height / 2) * b.width + b.width / 2) * 4]; }

TEST(Media, FrameIsTheOneShownAtTheTimeAskedFor) {
    // One key frame at the start, red until 0.1 s, then blue.
    test::TempDir dir;
    const std::string movie = (dir / "m.mov").string();
    run("ffmpeg -v error -y -f lavfi -i color=c=red:s=64x48:r=30:d=1 -vf "
        "\"drawbox=c=blue:t=fill:enable='gte(t,0.1)'\" -c:v libx264 -g 300 -pix_fmt yuv420p " +
        shellQuote(movie));
    const auto start = Media::frame(movie, 0, 720);
    // The only key frame is red, so blue here proves that decoding went on to the asked time. At 5
    // s, past the end, the last picture is expected, not nothing.
    const auto later = Media::frame(movie, 0.1, 720);
    const auto pastTheEnd = Media::frame(movie, 5, 720);
    ASSERT_TRUE(start && later && pastTheEnd);
    EXPECT_GT(red(*start), 200);
    EXPECT_LT(red(*later), 60);
    EXPECT_LT(red(*pastTheEnd), 60);
    EXPECT_NEAR(*Media::duration(movie), 1.0, 0.05);
}

TEST(Media, AudioHasADurationButNoFrame) {
    test::TempDir dir;
    const std::string song = (dir / "a.m4a").string();
    run("ffmpeg -v error -y -f lavfi -i sine=duration=0.5 -c:a aac " + shellQuote(song));
    EXPECT_NEAR(*Media::duration(song), 0.5, 0.1);
    EXPECT_FALSE(Media::frame(song, 0.1, 720));
}

TEST(Media, PlaylistsAndProtocolNamesAreNotFollowed) {
    test::TempDir dir;
    const std::string target = (dir / "inner.mp4").string();
    // The target has to be playable: with a broken one the checks below would pass even if the
    // lists were followed.
    run("ffmpeg -v error -y -f lavfi -i color=s=32x32:d=1 -c:v libx264 -pix_fmt yuv420p " + shellQuote(target));
    // A playlist or concatenation list naming another file must not open it.
    test::writeFile(dir / "list.mov", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + target + "\n#EXT-X-ENDLIST\n");
    test::writeFile(dir / "concat.mov", "ffconcat version 1.0\nfile '" + target + "'\n");
    for (const char* name : {"list.mov", "concat.mov"}) {
        EXPECT_FALSE(Media::duration((dir / name).string())) << name;
        EXPECT_FALSE(Media::frame((dir / name).string(), 0.1, 64)) << name;
    }
    EXPECT_FALSE(Media::duration("concat:" + target + "|" + target));
}

}  // namespace
}  // namespace quirewell
