/*
 * Checks that PdfPages gives the same answers for a PDF opened from a path and from bytes, gives
 * an empty result for input it cannot open, and measures and draws a turned page as it is shown.
 * The PDFs come from test::smallPdf and the files live in a TempDir for each test. The rotation
 * test also needs the qpdf command.
 */
#include <gtest/gtest.h>

#include "core/pdffile/PdfPages.h"
#include "core/tests/support/SmallPdf.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

using PdfPages::Document;

TEST(PdfPages, ReadsFilesAndBytesAlike) {
    const std::string pdf = test::smallPdf({{"First page words", 128, {300, 400}}, {"Second", std::nullopt, {612, 792}}},
                                           "quirewell-verify:abc, other");
    test::TempDir dir;
    test::writeFile(dir / "a.pdf", pdf);
    auto fromFile = Document::open((dir / "a.pdf").string());
    auto fromBytes = Document::fromBytes(pdf);
    ASSERT_TRUE(fromFile);
    ASSERT_TRUE(fromBytes);
    for (const Document* document : {&*fromFile, &*fromBytes}) {
        EXPECT_EQ(document->pageCount(), 2);
        EXPECT_EQ(document->keywords(), "quirewell-verify:abc, other");
        EXPECT_NE(document->pageText(0).find("First page words"), std::string::npos);
        // With two pages the valid indexes are 0 and 1. Text past the end is an empty string,
        // while a size out of range is an empty optional.
        EXPECT_EQ(document->pageText(5), "");
        EXPECT_EQ(document->pageSize(1), (Size{612, 792}));
        EXPECT_FALSE(document->pageSize(2));
        EXPECT_FALSE(document->pageSize(-1));
    }
    const auto a = fromFile->picture(0, 1.0, 300, 400);
    const auto b = fromBytes->picture(0, 1.0, 300, 400);
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(a->width, 300);
    EXPECT_EQ(a->height, 400);
    EXPECT_EQ(a->rgba, b->rgba);
    // The grey square at (20, 200) shows through the white paper.
    const size_t inside = (230 * 300 + 50) * 4;
    // Four bytes a pixel and 300 pixels a row put column 50 of row 230 at byte 276200, its red
    // value. Byte 4 is the red of the second pixel in the first row, which is bare paper.
    EXPECT_EQ(a->rgba[inside], 128);
    EXPECT_EQ(a->rgba[4], 255);
    EXPECT_FALSE(fromBytes->picture(0, 1.0, 0, 400));
    EXPECT_FALSE(fromBytes->picture(3, 1.0, 300, 400));
}

TEST(PdfPages, RefusesWhatIsNotAPdf) {
    test::TempDir dir;
    test::writeFile(dir / "note.txt", "just words\n");
    EXPECT_FALSE(Document::open((dir / "note.txt").string()));
    EXPECT_FALSE(Document::open((dir / "absent.pdf").string()));
    EXPECT_FALSE(Document::fromBytes(std::string()));
    EXPECT_FALSE(Document::fromBytes(std::string("%PDF-1.5\ngarbage")));
    const std::string pdf = test::smallPdf({{"Words", std::nullopt}});
    // The first third keeps the header but loses the end of the file.
    EXPECT_FALSE(Document::fromBytes(pdf.substr(0, pdf.size() / 3)));
}

TEST(PdfPages, TurnsRotatedPagesAsViewersShowThem) {
    test::TempDir dir;
    test::writeFile(dir / "a.pdf", test::smallPdf({{"Words", std::nullopt, {300, 400}}}));
    ASSERT_EQ(test::runCommand("qpdf --rotate=+90:1 " + test::shellQuote((dir / "a.pdf").string()) + " " +
                               test::shellQuote((dir / "b.pdf").string())),
              0);
    const auto rotated = Document::open((dir / "b.pdf").string());
    ASSERT_TRUE(rotated);
    EXPECT_EQ(rotated->pageSize(0), (Size{400, 300}));
    const auto first = PdfPages::firstPage((dir / "b.pdf").string(), 200);
    ASSERT_TRUE(first);
    // The quarter turn makes the page 400 wide and 300 high, so a width of 200 halves both sides
    // and the height is 150.
    EXPECT_EQ(first->width, 200);
    EXPECT_EQ(first->height, 150);
}

}  // namespace
}  // namespace quirewell
