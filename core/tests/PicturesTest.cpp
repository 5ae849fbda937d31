/*
 * Checks that Pictures turns pictures into 8-bit RGBA and back with their size, colour and
 * transparency, and refuses input that is empty, too short, unreadable or too large. Bitmaps come
 * from filled() or from files that the vips command writes into a temporary folder, so that
 * command must be installed. The first test works in forked child processes, because a crash there
 * must not take the test run down.
 */
#include "core/media/Pictures.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <barrier>
#include <thread>

#include "core/tests/support/MediaFiles.h"
#include "fixtures/ImageEncoder.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

using test::run;
using test::shellQuote;

Bitmap filled(int width, int height, std::array<uint8_t, 4> pixel) {
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    // Any alpha below 255 marks the whole bitmap as transparent, so callers never set the flag
    // themselves.
    bitmap.hasAlpha = pixel[3] != 255;
    for (int i = 0; i < width * height; ++i) bitmap.rgba.insert(bitmap.rgba.end(), pixel.begin(), pixel.end());
    return bitmap;
}

// The sample writer's encoder and the app's decoder share one start of the
// picture library: two starts racing on two threads can abort the process.
// Each child process starts it afresh from both sides at once.
TEST(Pictures, TheLibraryStartsOnceWhenTheEncoderAndTheDecoderStartTogether) {
    // A race shows only now and then, hence sixty tries, run one after the other since the parent
    // waits for each child.
    for (int child = 0; child < 60; ++child) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Holds each thread until both have their input ready, so that their first calls into
            // the library fall as close together as possible.
            std::barrier together(2);
            bool encoded = false, decoded = false;
            std::thread encoder([&] {
                const uint32_t pixels[4] = {0xff0000ff, 0xff00ff00, 0xffff0000, 0xffffffff};
                together.arrive_and_wait();
                encoded = !ImageEncoder::encode(pixels, 2, 2, ImageEncoder::Format::png, 1).empty();
            });
            std::thread decoder([&] {
                const Bitmap grey = filled(2, 2, {128, 128, 128, 255});
                together.arrive_and_wait();
                const auto png = Pictures::encodePng(grey);
                decoded = png && Pictures::decode(*png);
            });
            encoder.join();
            decoder.join();
            // _exit leaves at once, so the child neither goes on to the remaining tests nor runs
            // exit handlers inherited from the parent. Code 0 means that both sides got a picture.
            _exit(encoded && decoded ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // An aborted child ends by a signal, so WIFEXITED is false and the crash counts as a
        // failure.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << child << " status " << status;
    }
}

TEST(Pictures, EncodedPicturesDecodeToTheirPixels) {
    const Bitmap orange = filled(40, 30, {250, 120, 10, 255});
    for (const bool jpeg : {true, false}) {
        const auto bytes = jpeg ? Pictures::encodeJpeg(orange, 0.9) : Pictures::encodePng(orange);
        ASSERT_TRUE(bytes);
        const auto decoded = Pictures::decode(*bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, 40);
        EXPECT_EQ(decoded->height, 30);
        EXPECT_FALSE(decoded->hasAlpha);
        // JPEG loses detail, so 250 may come back as anything from 244 to 256, while PNG must
        // match exactly.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(decoded->rgba[i], orange.rgba[i], jpeg ? 6 : 0);
        EXPECT_EQ(decoded->rgba[3], 255);
    }
}

TEST(Pictures, TransparencyIsKeptInPngAndFlattenedOnWhiteInJpeg) {
    const Bitmap clear = filled(8, 8, {0, 0, 0, 0});
    const auto png = Pictures::decode(*Pictures::encodePng(clear));
    ASSERT_TRUE(png);
    EXPECT_TRUE(png->hasAlpha);
    EXPECT_EQ(png->rgba[3], 0);
    const auto jpeg = Pictures::decode(*Pictures::encodeJpeg(clear, 0.82));
    ASSERT_TRUE(jpeg);
    // The clear pixels are black underneath, so a value near 0 would mean that alpha was dropped
    // without blending. The margin below 255 allows for JPEG loss.
    EXPECT_GE(jpeg->rgba[0], 250);

    EXPECT_FALSE(Pictures::encodeJpeg(Bitmap{}, 0.8));
    Bitmap shortOfBytes = filled(4, 4, {1, 2, 3, 255});
    // A 4 x 4 picture needs 64 bytes; with 10 the encoder has to compare the length with the sides
    // before it reads.
    shortOfBytes.rgba.resize(10);
    EXPECT_FALSE(Pictures::encodePng(shortOfBytes));
    EXPECT_FALSE(Pictures::decode(""));
    EXPECT_FALSE(Pictures::decode(test::noise(1000)));
}

TEST(Pictures, GreyAndDeepPicturesBecomeEightBitRgba) {
    test::TempDir dir;
    const std::string grey = (dir / "grey.png").string();
    const std::string deep = (dir / "deep.png").string();
    run("vips black " + shellQuote(grey) + " 20 10");
    run("vips colourspace " + shellQuote(grey) + " " + shellQuote(deep) + " rgb16");
    for (const std::string& path : {grey, deep}) {
        const auto picture = Pictures::thumbnail(path, 720);
        ASSERT_TRUE(picture) << path;
        // Four bytes a pixel are expected whatever the source holds, one grey band or 16 bits a
        // channel.
        EXPECT_EQ(picture->rgba.size(), static_cast<size_t>(picture->width * picture->height * 4)) << path;
        EXPECT_FALSE(picture->hasAlpha) << path;
    }
    // A file name that ends like a libvips option list is still just a name.
    const std::string bracketed = (dir / "photo [1]").string();
    std::filesystem::copy_file(grey, bracketed);
    EXPECT_TRUE(Pictures::thumbnail(bracketed, 720));
}

// A plain 16000 x 16000 PNG is under a megabyte and took a gigabyte to shrink.
TEST(Pictures, PicturesOfMoreThanAHundredMillionPixelsAreRefused) {
    test::TempDir dir;
    const std::string over = (dir / "over.png").string();
    const std::string under = (dir / "under.png").string();
    // 10001 * 10000 is 100,010,000 pixels, one column over the limit, while 4000 * 3000 is only
    // 12,000,000.
    run("vips black " + shellQuote(over) + " 10001 10000");
    run("vips black " + shellQuote(under) + " 4000 3000");
    EXPECT_FALSE(Pictures::thumbnail(over, 2400));
    const auto shrunk = Pictures::thumbnail(under, 2400);
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->width, 2400);
}

}  // namespace
}  // namespace quirewell
