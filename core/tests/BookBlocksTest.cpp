/*
 * Measures the blocks that book pages are built from: bubbles, notes, photos, chapter headings and
 * the cover. Expected sizes are worked out from TextMeasure plus fixed margins for a given width,
 * so no font metrics are written into the tests. The badge is checked by its output instead:
 * emojiPictures draws it into a PDF and counts the pictures with the pdfimages tool, which must be
 * installed.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/pdf/Badge.h"
#include "core/pdf/BookCover.h"
#include "core/pdf/BubbleBlock.h"
#include "core/pdf/Canvas.h"
#include "core/pdf/ChapterHeading.h"
#include "core/pdf/NoteLine.h"
#include "core/pdf/PDFRenderer.h"
#include "core/pdf/PageText.h"
#include "core/pdf/PdfAssembly.h"
#include "core/pdf/PhotoBubble.h"
#include "core/pdf/TextMeasure.h"
#include "core/render/PdfSurface.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

// Blocks and expected values must share this font and size, or the measured heights would not
// agree.
AttributedText words(const std::string& s) { return PageText::make(s, Font::system(10.5), Ink::text); }

// Makes a flat grey picture with three bytes per pixel. The cast comes first so that the product
// is computed in size_t, not int.
Picture picture(int width, int height) {
    return *Picture::fromRgb(width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3, 90));
}

// An empty bubble shows the bare margins, 23 wide and 17 high, and a reaction adds 9 to the
// height. Longer text grows the bubble up to 0.7 * 504 = 352.8; at that cap the text gets 22 less,
// which is where it wraps.
TEST(BubbleBlock, SizesAtTheirNaturalWidthUpToSevenTenths) {
    const BubbleBlock empty(AttributedText(), false, {}, false);
    EXPECT_EQ(empty.bubbleWidth(504), 23);
    EXPECT_EQ(empty.height(504), 17);
    EXPECT_EQ(BubbleBlock(AttributedText(), true, {"👍"}, false).height(504), 26);

    const AttributedText word = words("Hello");
    EXPECT_EQ(BubbleBlock(word, false, {}, false).bubbleWidth(504), TextMeasure::naturalWidth(word) + 23);
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "wrapping words ";
    const BubbleBlock wide(words(longText), true, {}, false);
    EXPECT_DOUBLE_EQ(wide.bubbleWidth(504), 0.7 * 504);
    EXPECT_EQ(wide.height(504), TextMeasure::height(words(longText), 0.7 * 504 - 22) + 17);  // wraps at 330.8
}

// The head must fit the height offered and keeps both reactions, so the badge is not drawn twice.
// split returns nothing in two opposite cases, when the whole bubble fits and when not even a
// first piece does, so a caller cannot tell them apart from the result alone.
TEST(BubbleBlock, SplitsWithTheBadgeOnTheFirstPiece) {
    std::string longText;
    for (int i = 0; i < 80; ++i) longText += "a sentence in a long bubble ";
    const BubbleBlock bubble(words(longText), false, {"❤️", "👍"}, false);
    const auto pieces = bubble.split(504, 120);
    ASSERT_TRUE(pieces);
    // A cast to a reference throws if a piece is not a BubbleBlock, which fails the test.
    const auto& head = dynamic_cast<const BubbleBlock&>(*pieces->head);
    const auto& tail = dynamic_cast<const BubbleBlock&>(*pieces->tail);
    EXPECT_LE(head.height(504), 120);
    EXPECT_EQ(head.reactions().size(), 2u);
    EXPECT_TRUE(tail.reactions().empty());
    EXPECT_FALSE(BubbleBlock(words("short"), false, {}, false).split(504, 120));  // everything fits
    EXPECT_FALSE(bubble.split(504, 20));                                          // nothing fits
}

TEST(BookBlocks, NoteLinePhotoAndChapterMeasures) {
    const AttributedText text = words("Sun, Oct 18 12:12 PM");
    EXPECT_EQ(NoteLine(text, NoteLine::Side::center, 8, true, false).height(504),
              8 + TextMeasure::height(text, 0.7 * 504) + 2);
    EXPECT_TRUE(NoteLine(text, NoteLine::Side::left, 2, true, false).keepWithNext());
    // The height is the photo's 150 plus 5, and a reaction adds the same 9 as on a text bubble:
    // 155 + 9 = 164. The widths 10 and 999 show that the available width plays no part.
    EXPECT_EQ(PhotoBubble(picture(4, 3), {200, 150}, true, {}, std::nullopt).height(10), 155);
    EXPECT_EQ(PhotoBubble(picture(4, 3), {200, 150}, true, {"😂"}, std::nullopt).height(999), 164);
    const ChapterHeading chapter("October 2026", std::make_shared<TextBlock>(words("October 2026")));
    EXPECT_TRUE(chapter.keepWithNext());
    EXPECT_EQ(chapter.height(504), TextMeasure::height(words("October 2026"), 504));
}

TEST(BookCover, FitsThePhotoIntoACentredSquareOnBothPapers) {
    for (const Paper paper : {Paper::letter, Paper::a4}) {
        const Rect content = PDFRenderer::geometry(paper, ExportLayout::book).content;
        const BookCover cover("T", "S", "D", picture(4000, 3000), content.height);
        EXPECT_EQ(cover.height(content.width), content.height);
        const Rect photo = cover.photoRect(Point{content.x, content.y}, content.width);
        // The photo is scaled to the unrounded side, and width and height are then rounded down
        // separately. For a content area of 504 by 679.6 the side is min(285.4, 312.5) = 285.4,
        // which gives a photo of 285 by 214.
        const double side = std::min(0.42 * content.height, 0.62 * content.width);
        EXPECT_EQ(photo.width, std::floor(side));
        EXPECT_EQ(photo.height, std::floor(3000 * side / 4000));
        EXPECT_DOUBLE_EQ(photo.x + photo.width / 2, content.x + content.width / 2);
        EXPECT_DOUBLE_EQ(photo.y, content.y + 0.16 * content.height);
    }
}

}  // namespace
}  // namespace quirewell

namespace quirewell {
namespace {

// Colour emoji are drawn as pictures, so the PDF's pictures count the glyphs drawn.
size_t emojiPictures(const std::vector<std::string>& reactions) {
    const Size page{200, 100};
    PdfDocument document(page);
    document.beginPage(page);
    Canvas canvas(document, page);
    Badge::draw(canvas, reactions, Rect{20, 40, 100, 30}, false);
    document.endPage();
    test::TempDir dir;
    test::writeFile(dir / "badge.pdf", PdfAssembly::bytes(document));
    std::string list;
    EXPECT_EQ(test::runCommand("pdfimages -list " + test::shellQuote((dir / "badge.pdf").string()), &list), 0);
    std::istringstream lines(list);
    size_t pictures = 0;
    // The match adds 0 or 1 for each line listed.
    for (std::string line; std::getline(lines, line);) pictures += line.find(" image ") != std::string::npos;
    return pictures;  // their soft masks are listed apart
}

// The first check proves that a fourth reaction adds pictures; without it, a badge that drew
// nothing would pass the second check, where a fifth adds none.
TEST(Badge, ShowsAtMostFourReactions) {
    const size_t four = emojiPictures({"😀", "😂", "🎉", "👍"});
    EXPECT_GT(four, emojiPictures({"😀", "😂", "🎉"}));
    EXPECT_EQ(emojiPictures({"😀", "😂", "🎉", "👍", "🔥"}), four);
}

}  // namespace
}  // namespace quirewell
