/*
 * Runs the attachment code against real files: hashes, durations, scaled pictures, printable JPEGs
 * and the screenshot test. The sample media are made once by command-line tools, so vips, ffmpeg
 * and sha256sum must be installed. Tests read those samples in place, and do their rewriting,
 * damaging and deleting in a temporary directory of their own. Expected sizes and colours follow
 * from the way the samples are drawn, so a change to a sample has to be carried into the tests
 * that use it. The last test needs no files and checks the text forms of durations and grouped
 * strings.
 */
#include "core/export/AttachmentMedia.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <thread>
#include <vector>

#include "core/export/Formats.h"
#include "core/base/Sha256.h"
#include "core/tests/support/MediaFiles.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;
using test::run;
using test::shellQuote;

// The digest expected for a file of no bytes. Its 64 digits also serve as the long input of the
// grouping test at the end.
const std::string emptyDigest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// The guid and the name are both the bare file name. Without a MIME type, the code under test has
// only the kind and the path to judge by.
Attachment attachmentAt(const fs::path& path, AttachmentKind kind, std::optional<std::string> mime = std::nullopt,
                        bool available = true) {
    Attachment attachment;
    attachment.guid = path.filename().string();
    attachment.path = path.string();
    attachment.name = path.filename().string();
    attachment.mimeType = std::move(mime);
    attachment.kind = kind;
    attachment.isAvailable = available;
    return attachment;
}

std::array<int, 3> colourAt(const Bitmap& bitmap, int x, int y) {
    // Rows are stride() bytes apart and a pixel takes four bytes, of which the fourth, alpha, is
    // left out of the result. Nothing checks the bounds, so x and y must lie inside the picture.
    const size_t at = static_cast<size_t>(y) * bitmap.stride() + static_cast<size_t>(x) * 4;
    return {bitmap.rgba[at], bitmap.rgba[at + 1], bitmap.rgba[at + 2]};
}

// Each channel may be off by up to 40, since lossy video coding and colour conversion do not give
// back the exact values that were drawn.
bool near(std::array<int, 3> colour, std::array<int, 3> wanted) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(colour[i] - wanted[i]) > 40) return false;
    return true;
}

void writePdf(const fs::path& path, double width, double height) {
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    // Only the left half is painted; the right half stays bare, so a test can tell the page's own
    // colour from the background it is rendered on.
    cairo_rectangle(cr, 0, 0, width / 2, height);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Finishing the surface completes the PDF, so the file is not ready to be read before this
    // call.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}

// Media made once for the whole suite; the tools take a while per file.
class AttachmentMediaTest : public ::testing::Test {
protected:
    // googletest calls this once before the suite's first test. The directory has to exist before
    // the lambda is used, because the lambda reads dir_ each time it builds a path.
    static void SetUpTestSuite() {
        dir_ = new test::TempDir("attachment-media");
        const auto at = [](const char* name) { return shellQuote((*dir_ / name).string()); };
        run("vips gaussnoise " + at("photo.jpg") + " 1440 960");
        run("vips black " + at("small.png") + " 100 50");
        run("vips gaussnoise " + at("portrait.jpg") + " 400 200");
        // Orientation 6 asks for a quarter turn on display, so the stored 400 by 200 pixels should
        // come out as 200 by 400.
        test::addJpegExif(*dir_ / "portrait.jpg", {.orientation = 6});
        run("vips black " + at("photo.heic") + " 960 720 --bands 3");
        // The box starts at x = 160 of 320, which leaves the left half red and makes the right
        // half blue. The two colours later show which way a frame was turned.
        run("ffmpeg -v error -y -f lavfi -i color=c=red:s=320x180:r=30:d=2 -vf "
            "\"drawbox=x=160:y=0:w=160:h=180:c=blue:t=fill\" -c:v libx264 -preset ultrafast -pix_fmt yuv420p " +
            at("plain.mp4"));
        // The stream is copied, not encoded again, so the pixels stay 320 by 180 and only the
        // rotation is added. It needs plain.mp4 from the step before.
        run("ffmpeg -v error -y -i " + at("plain.mp4") + " -c copy -metadata:s:v:0 rotate=90 " + at("turned.mov"));
        run("ffmpeg -v error -y -f lavfi -i color=c=green:s=1280x720:r=30:d=0.5 -c:v libx264 -preset ultrafast -pix_fmt yuv420p " +
            at("wide.mov"));
        run("ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=1.5 -c:a aac " + at("voice.m4a"));
        writePdf(*dir_ / "page.pdf", 400, 200);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static fs::path file(const std::string& name) { return *dir_ / name; }

    // googletest builds a new fixture object for each test, so every test has its own instance
    // while the sample files are shared.
    AttachmentMedia media;

private:
    static test::TempDir* dir_;
};
test::TempDir* AttachmentMediaTest::dir_ = nullptr;

TEST_F(AttachmentMediaTest, HashesAreTheDigestsOfTheBytes) {
    test::TempDir dir;
    test::writeFile(dir / "empty", "");
    // 3 MiB and 5 bytes, 3145733 in all, so reading in blocks of a round size ends with a short
    // block that must be counted too.
    test::writeFile(dir / "big", test::noise((3 << 20) + 5));
    EXPECT_EQ(media.sha256((dir / "empty").string()), emptyDigest);
    std::string expected;
    test::runCommand("sha256sum " + shellQuote((dir / "big").string()), &expected);
    // sha256sum prints the digest first and the file name after it, so the first 64 characters are
    // the digest.
    EXPECT_EQ(media.sha256((dir / "big").string()), expected.substr(0, 64));
    EXPECT_EQ(media.sha256((dir / "big").string()), expected.substr(0, 64));  // from the cache
}

TEST_F(AttachmentMediaTest, MissingDirectoriesAndPipesGiveNoHashAndAreAskedAgain) {
    test::TempDir dir;
    const std::string path = (dir / "later").string();
    EXPECT_EQ(media.sha256(path), std::nullopt);
    // The path had no file a moment ago. A remembered miss would make the next check fail, so a
    // missing file has to be looked up again.
    test::writeFile(path, "");
    EXPECT_EQ(media.sha256(path), emptyDigest);

    EXPECT_EQ(media.sha256(dir.path().string()), std::nullopt);
    const std::string pipe = (dir / "pipe").string();
    // No one ever writes to this pipe. Opening it for reading in the ordinary way would wait for a
    // writer, so code that does not refuse it would hang here rather than fail.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(media.sha256(pipe), std::nullopt);
    EXPECT_EQ(media.duration(pipe), std::nullopt);
    EXPECT_EQ(media.picture(attachmentAt(pipe, AttachmentKind::image), 720), std::nullopt);
}

TEST_F(AttachmentMediaTest, RewrittenFileIsHashedAgainEvenWithSizeAndTimeKept) {
    test::TempDir dir;
    const std::string path = (dir / "f").string();
    test::writeFile(path, "first");
    const auto first = media.sha256(path);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    test::writeFile(path, "other");  // same size
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    // "first" and "other" are both five bytes long, and with the old times restored neither size
    // nor modification time shows the rewrite. A cache that compares only those two would return
    // the old digest.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);  // modification time set back
    EXPECT_EQ(media.sha256(path), Sha256::hex("other"));
    EXPECT_NE(media.sha256(path), first);

    test::writeFile(path, "a longer text");
    EXPECT_EQ(media.sha256(path), Sha256::hex("a longer text"));
}

TEST_F(AttachmentMediaTest, DurationsArePositiveAndCachedByPath) {
    test::TempDir dir;
    const std::string copy = (dir / "voice.m4a").string();
    // Works on a copy because the test deletes it, and other tests still need the shared
    // voice.m4a.
    fs::copy_file(file("voice.m4a"), copy);
    const auto seconds = media.duration(copy);
    ASSERT_TRUE(seconds);
    // The tolerance leaves room for audio coding, which stores sound in whole frames and need not
    // end at exactly 1.5 seconds.
    EXPECT_NEAR(*seconds, 1.5, 0.1);
    fs::remove(copy);
    EXPECT_EQ(media.duration(copy), seconds);  // remembered, not read again

    const std::string broken = (dir / "broken.mov").string();
    test::writeFile(broken, "");
    EXPECT_EQ(media.duration(broken), std::nullopt);
    // The empty file is still there, and without overwrite_existing copy_file would throw. The
    // path stays the same, so a remembered failure would show in the next check.
    fs::copy_file(file("plain.mp4"), broken, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(media.duration(broken));  // a failure is not remembered
    EXPECT_NEAR(*media.duration(broken), 2.0, 0.1);
}

TEST_F(AttachmentMediaTest, PicturesFitTheSizeAskedFor) {
    struct Case {
        const char* name;
        AttachmentKind kind;
        std::optional<std::string> mime;
        int width;
        int height;
    };
    // The longer side is brought to 720 and the other follows: 1440 by 960 is halved to 720 by
    // 480, 1280 by 720 becomes 720 by 405, and the 400 by 200 page grows 1.8 times to 720 by 360.
    // Turned samples are measured after turning, so 320 by 180 counts as 180 by 320 and is small
    // enough to stay.
    const Case cases[] = {
        {"photo.jpg", AttachmentKind::image, "image/jpeg", 720, 480},
        {"small.png", AttachmentKind::image, std::nullopt, 100, 50},  // never enlarged
        {"portrait.jpg", AttachmentKind::image, std::nullopt, 200, 400},  // orientation applied
        {"photo.heic", AttachmentKind::image, "image/heic", 720, 540},
        {"wide.mov", AttachmentKind::video, std::nullopt, 720, 405},
        {"turned.mov", AttachmentKind::video, std::nullopt, 180, 320},  // display matrix applied
        {"page.pdf", AttachmentKind::file, std::nullopt, 720, 360},  // pages are scaled up to the size
    };
    for (const Case& c : cases) {
        const auto picture = media.picture(attachmentAt(file(c.name), c.kind, c.mime), 720);
        ASSERT_TRUE(picture) << c.name;
        EXPECT_EQ(picture->width, c.width) << c.name;
        EXPECT_EQ(picture->height, c.height) << c.name;
        // The buffer holds exactly height rows of stride() bytes, which is what the offsets in
        // colourAt rely on.
        EXPECT_EQ(picture->rgba.size(), picture->stride() * static_cast<size_t>(picture->height)) << c.name;
    }
}

TEST_F(AttachmentMediaTest, VideoFramesAndPdfPagesShowTheirContentUpright) {
    // Red on the left, blue on the right, shown turned a quarter as ffmpeg's
    // own player turns it: blue on top.
    const auto turned = media.picture(attachmentAt(file("turned.mov"), AttachmentKind::video), 720);
    ASSERT_TRUE(turned);
    // The turned frame is 180 by 320, so both samples lie on its middle column, ten rows from the
    // top and ten from the bottom.
    EXPECT_TRUE(near(colourAt(*turned, 90, 10), {0, 0, 255}));
    EXPECT_TRUE(near(colourAt(*turned, 90, 310), {255, 0, 0}));

    const auto page = media.picture(attachmentAt(file("page.pdf"), AttachmentKind::file), 720);
    ASSERT_TRUE(page);
    // The page is drawn 720 wide, with red ending at x = 360; the samples at 10 and 700 lie well
    // to either side. Bare paper must come out white and opaque, not transparent.
    EXPECT_TRUE(near(colourAt(*page, 10, 180), {255, 0, 0}));
    EXPECT_TRUE(near(colourAt(*page, 700, 180), {255, 255, 255}));
    EXPECT_FALSE(page->hasAlpha);
}

TEST_F(AttachmentMediaTest, OnlyAvailablePicturesAndPdfFilesGivePictures) {
    test::TempDir dir;
    // Three copies of one PDF separate the ways it can be recognised: by MIME type without an
    // extension, by extension in capitals without a MIME type, and by neither. The last gives no
    // picture, so PDF contents alone are not enough.
    fs::copy_file(file("page.pdf"), dir / "document");
    fs::copy_file(file("page.pdf"), dir / "SCAN.PDF");
    fs::copy_file(file("page.pdf"), dir / "page.txt");
    EXPECT_TRUE(media.picture(attachmentAt(dir / "document", AttachmentKind::file, "application/pdf"), 300));
    EXPECT_TRUE(media.picture(attachmentAt(dir / "SCAN.PDF", AttachmentKind::file), 300));
    EXPECT_FALSE(media.picture(attachmentAt(dir / "page.txt", AttachmentKind::file, "text/plain"), 300));
    EXPECT_FALSE(media.picture(attachmentAt(file("voice.m4a"), AttachmentKind::audio), 300));
    EXPECT_FALSE(media.picture(attachmentAt(file("photo.jpg"), AttachmentKind::image, {}, false), 300));
    // The attachment still has its name, kind and availability; only the path is gone, and that
    // must be enough to give no picture.
    Attachment pathless = attachmentAt(file("photo.jpg"), AttachmentKind::image);
    pathless.path.reset();
    EXPECT_FALSE(media.picture(pathless, 300));
}

TEST_F(AttachmentMediaTest, PrintablePicturesCarryTheirJpeg) {
    const auto printable = media.printablePicture(attachmentAt(file("photo.heic"), AttachmentKind::image), 1100, 0.82);
    ASSERT_TRUE(printable);
    // The limit of 1100 is above the picture's 960, so it keeps its own size.
    EXPECT_EQ(printable->width, 960);
    EXPECT_EQ(printable->height, 720);
    ASSERT_TRUE(printable->jpeg);
    // Every JPEG starts with the bytes FF D8, so this shows that encoded data is attached and not
    // raw pixels.
    EXPECT_EQ(printable->jpeg->substr(0, 2), "\xff\xd8");
    EXPECT_FALSE(media.printablePicture(attachmentAt(file("voice.m4a"), AttachmentKind::audio), 1100, 0.82));
}

TEST_F(AttachmentMediaTest, DamagedAndHostileFilesGiveNoPictureAndNoDuration) {
    test::TempDir dir;
    const auto at = [&](const char* name) { return dir / name; };
    run("vips gaussnoise " + shellQuote(at("truncated.jpg").string()) + " 800 600");
    const std::string whole = test::readFile(at("truncated.jpg"));
    // The header survives and still promises 800 by 600, but the image data stops halfway. The
    // half-decoded picture must be refused, not returned.
    test::writeFile(at("truncated.jpg"), whole.substr(0, whole.size() / 2));
    run("vips gaussnoise " + shellQuote(at("huge.jpg").string()) + " 64 64");
    // The file holds 64 by 64 pixels but claims 65000 by 65000, about 17 GB at four bytes a pixel.
    // The PNG below claims 40 GB. Neither may yield a picture.
    test::claimJpegSize(at("huge.jpg"), 65000, 65000);
    run("vips black " + shellQuote(at("huge.png").string()) + " 64 64");
    test::claimPngSize(at("huge.png"), 100000, 100000);
    test::writeFile(at("empty.mov"), "");
    for (const char* name : {"noise.heic", "noise.mov", "noise.pdf", "noise.jpg"})
        test::writeFile(at(name), test::noise(50000));
    const std::string wide = test::readFile(file("wide.mov"));
    test::writeFile(at("cut.mov"), wide.substr(0, wide.size() / 3));

    struct Case {
        const char* name;
        AttachmentKind kind;
    };
    const Case cases[] = {
        {"truncated.jpg", AttachmentKind::image}, {"huge.jpg", AttachmentKind::image},
        {"huge.png", AttachmentKind::image},      {"noise.heic", AttachmentKind::image},
        {"noise.jpg", AttachmentKind::image},     {"empty.mov", AttachmentKind::video},
        {"noise.mov", AttachmentKind::video},     {"noise.pdf", AttachmentKind::file},
        {"cut.mov", AttachmentKind::video},
    };
    for (const Case& c : cases) {
        // The PDF case is given its proper MIME type, so a refusal comes from the damaged contents
        // and not from an unknown type.
        const Attachment attachment = attachmentAt(at(c.name), c.kind, c.kind == AttachmentKind::file
                                                                           ? std::optional<std::string>("application/pdf")
                                                                           : std::nullopt);
        if (std::string(c.name) != "cut.mov") {  // the front of a cut movie may still show a frame
            EXPECT_FALSE(media.picture(attachment, 720)) << c.name;
            EXPECT_FALSE(media.printablePicture(attachment, 720, 0.82)) << c.name;
        }
        // A PNG's header alone answers the screenshot test, as it should.
        if (std::string(c.name) != "huge.png") {
            EXPECT_FALSE(media.isScreenshot(attachment)) << c.name;
        }
        // Hashing looks only at the bytes, so even a file that cannot be decoded must have a
        // digest.
        EXPECT_TRUE(media.sha256(at(c.name).string())) << c.name;
        // Whether the cut movie still reports a length is left open, as with its picture.
        if (c.kind == AttachmentKind::video && std::string(c.name) != "cut.mov") {
            EXPECT_FALSE(media.duration(at(c.name).string())) << c.name;
        }
    }
    media.picture(attachmentAt(at("cut.mov"), AttachmentKind::video), 720);  // must not crash
}

TEST_F(AttachmentMediaTest, ScreenshotsAreMarkedByCommentOrArePngsWithoutCamera) {
    test::TempDir dir;
    struct Case {
        const char* name;
        test::Exif exif;
        bool available;
        bool screenshot;
    };
    // The user comment decides first, in any letter case and even when a camera make is present.
    // Without it, a PNG counts as a screenshot if it names no camera, and a JPEG does not count.
    const Case cases[] = {
        {"plain.png", {}, true, true},
        {"away.png", {}, false, false},  // a file that may not be read is not looked at
        {"camera.png", {.make = "Apple"}, true, false},
        {"camera-capture.png", {.make = "Apple", .userComment = "my screenShot"}, true, true},
        {"photo.jpg", {.make = "Apple"}, true, false},
        {"capture.jpg", {.userComment = "SCREENSHOT"}, true, true},
        {"bare.jpg", {}, true, false},
    };
    for (const Case& c : cases) {
        const fs::path path = dir / c.name;
        const bool png = path.extension() == ".png";
        run("vips black " + shellQuote(path.string()) + " 32 32");
        // Samples with neither field are left as vips wrote them. The conditional picks one of two
        // functions, PNG or JPEG, and calls it with the same arguments.
        if (c.exif.make || c.exif.userComment) (png ? test::addPngExif : test::addJpegExif)(path, c.exif);
        EXPECT_EQ(media.isScreenshot(attachmentAt(path, AttachmentKind::image, {}, c.available)), c.screenshot)
            << c.name;
    }
    // The same file counted as a screenshot in the loop as an image; as a plain file it must not,
    // so the kind is checked too.
    EXPECT_FALSE(media.isScreenshot(attachmentAt(dir / "plain.png", AttachmentKind::file)));
}

TEST_F(AttachmentMediaTest, SharedInstanceServesManyThreadsAtOnce) {
    AttachmentMedia& shared = AttachmentMedia::shared();
    EXPECT_EQ(&shared, &AttachmentMedia::shared());
    std::vector<std::thread> threads;
    std::vector<std::optional<std::string>> hashes(8);
    for (size_t i = 0; i < hashes.size(); ++i) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // only its own element, and the vector was sized beforehand, so the results need no lock.
        // Odd threads decode video and even ones a PDF page, which mixes both kinds of work.
        threads.emplace_back([&, i] {
            hashes[i] = shared.sha256(file("photo.jpg").string());
            shared.duration(file("voice.m4a").string());
            shared.picture(attachmentAt(file(i % 2 ? "wide.mov" : "page.pdf"),
                                        i % 2 ? AttachmentKind::video : AttachmentKind::file),
                           200);
        });
    }
    // All threads must be done before the hashes are read; destroying a thread that was not joined
    // would also end the program.
    for (auto& thread : threads) thread.join();
    for (const auto& hash : hashes) EXPECT_EQ(hash, hashes[0]);
    EXPECT_EQ(hashes[0]->size(), 64u);
}

TEST(Formats, DurationsAndGroups) {
    // Seconds are rounded before they are split: 59.5 becomes 60 and reads 1:00, not 0:60, and
    // 3599.5 becomes a full hour while 3599.4 stays at 59:59. Hours appear only once there is one.
    const std::pair<double, const char*> durations[] = {
        {0, "0:00"}, {7, "0:07"}, {245, "4:05"}, {59.5, "1:00"}, {3599.4, "59:59"}, {3599.5, "1:00:00"},
        {36000, "10:00:00"},
    };
    for (const auto& [seconds, text] : durations) EXPECT_EQ(Formats::duration(seconds), text) << seconds;

    EXPECT_EQ(Formats::grouped("abcdefghij", 4), "abcd efgh ij");
    EXPECT_EQ(Formats::grouped("a", 4), "a");
    EXPECT_EQ(Formats::grouped("", 4), "");
    // 64 digits make 16 groups of four with 15 spaces between them and none at the end, 79
    // characters in all.
    EXPECT_EQ(Formats::grouped(emptyDigest, 4).size(), 64u + 15u);
}

}  // namespace
}  // namespace quirewell
