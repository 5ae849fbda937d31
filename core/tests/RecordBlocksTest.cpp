#include <gtest/gtest.h>

#include <sstream>

#include "core/pdf/Canvas.h"
#include "core/pdf/ColumnRow.h"
#include "core/pdf/DayHeading.h"
#include "core/pdf/Gap.h"
#include "core/pdf/PageText.h"
#include "core/pdf/PanelBlock.h"
#include "core/pdf/PdfAssembly.h"
#include "core/pdf/PictureBlock.h"
#include "core/pdf/TextBlock.h"
#include "core/pdf/TextMeasure.h"
#include "core/render/PdfSurface.h"
#include "core/tests/support/StrictReaders.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

Picture picture(int width, int height) {
    return *Picture::fromRgb(width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3, 128));
}

AttributedText words(const std::string& s) { return PageText::make(s, Font::system(9.5), Ink::text); }

std::string longText(int sentences) {
    std::string s;
    for (int i = 0; i < sentences; ++i) s += "This sentence is one of many in a long message. ";
    return s;
}

TEST(PictureBlock, FitsIntoTheBoxAndMeasuresItsCaption) {
    const struct {
        std::optional<Picture> image;
        double maxWidth;
        Size expected;
    } cases[] = {
        {picture(100, 50), 260, {260, 130}}, {picture(4000, 3000), 260, {260, 195}}, {std::nullopt, 150, {150, 60}},
        {std::nullopt, 260, {200, 60}},      {picture(1, 4000), 260, {0, 230}},  // floors to no width: nothing is drawn
    };
    for (const auto& c : cases) EXPECT_EQ(PictureBlock::fit(c.image, c.maxWidth, 230), c.expected);

    const PictureBlock bare(picture(10, 10), {50, 50}, std::nullopt, 4);
    const PictureBlock emptyCaption(picture(10, 10), {50, 50}, AttributedText(), 4);
    const PictureBlock captioned(picture(10, 10), {50, 50}, words("#1 · a.jpg"), 4);
    EXPECT_EQ(bare.height(300), 56);
    EXPECT_EQ(emptyCaption.height(300), 60);
    EXPECT_EQ(captioned.height(300), 60 + TextMeasure::height(words("#1 · a.jpg"), 300));
}

ColumnRow row(std::vector<BlockRef> parts, bool wholeHead, bool rule = false) {
    return ColumnRow({{words("10:00:00 AM"), 62}, {words("Ana"), 100}}, std::move(parts), 10, 7, rule, wholeHead);
}

TEST(ColumnRow, MeasuresTheTallerSideAndItsHead) {
    const double left = TextMeasure::height(words("10:00:00 AM"), 62);
    const auto photo = PictureBlock::make(picture(100, 100), Size{194, 194}, std::nullopt, 4);  // 200 high
    EXPECT_EQ(row({photo}, true).height(504), 200 + 7);
    EXPECT_EQ(row({}, false).height(504), left + 7);

    EXPECT_EQ(row({photo}, true).minHead(504), 207);
    EXPECT_EQ(row({Gap::make(3), photo}, true).minHead(504), 210);
    EXPECT_EQ(row({photo}, false).minHead(504), 48);
    EXPECT_EQ(row({TextBlock::make(words("hi")), photo}, true).minHead(504), 48);
    EXPECT_EQ(row({Gap::make(3)}, true).minHead(504), row({Gap::make(3)}, true).height(504));  // never above the row
}

// A time with its service under it, beside a message of several lines: with
// `alignLines` the service shares the message's second line, so a reader
// keeping the page's layout reads the message's lines one after the other.
TEST(ColumnRow, ALeftLabelSitsOnTheLineOfTheTextBesideIt) {
    // As the record sets them.
    AttributedText time = PageText::make("10:00:00 AM", Font::system(8.5).withMonospacedDigits(), Ink::secondary);
    time.append("\nSMS", PageText::style(Font::system(7, FontWeight::medium), Ink::tertiary));
    const auto message = TextBlock::make(words(longText(3)));
    test::TempDir dir;
    for (const bool align : {false, true}) {
        const ColumnRow row({{time, 62}, {words("Ana"), 100}}, {message}, 10, 7, false, true, align);
        const double height = row.height(504);
        const Size page{612, 300};
        PdfDocument document(page);
        document.beginPage(page);
        Canvas canvas(document, page);
        row.draw(canvas, Point{54, 40}, 504);
        document.endPage();
        const auto path = dir / (align ? "aligned.pdf" : "plain.pdf");
        test::writeFile(path, PdfAssembly::bytes(document));
        EXPECT_EQ(row.height(504), height);  // the row keeps its size
        std::istringstream lines(test::pdfText(path, "-layout"));
        std::string withLabel;
        for (std::string line; std::getline(lines, line);)
            if (line.find("SMS") != std::string::npos) withLabel = line;
        EXPECT_EQ(withLabel.find("sentence") != std::string::npos, align) << withLabel;
    }
}

TEST(ColumnRow, SplitsBetweenAndInsidePartsByItsRules) {
    const auto photo = PictureBlock::make(picture(100, 100), Size{194, 194}, std::nullopt, 4);
    const auto text = TextBlock::make(words(longText(40)));
    const double width = 504;

    // A text taller than the room splits inside itself; a picture does not split.
    const auto pieces = row({text}, true).split(width, 200);
    ASSERT_TRUE(pieces);
    EXPECT_LE(pieces->head->height(width), 200);
    EXPECT_FALSE(row({photo}, true).split(width, 100));

    // A gap before a picture that does not fit: split after the gap only without wholeHead.
    EXPECT_TRUE(row({Gap::make(3), photo}, false).split(width, 100));
    EXPECT_FALSE(row({Gap::make(3), photo}, true).split(width, 100));

    // Everything fits: no split. The left columns do not fit: no split.
    EXPECT_FALSE(row({photo}, true).split(width, 300));
    EXPECT_FALSE(row({TextBlock::make(words("a")), photo}, false).split(width, 5));

    // The continuation keeps the column widths with empty texts, and loses the rule.
    const auto ruled = row({TextBlock::make(words("first")), photo}, false, true).split(width, 100);
    ASSERT_TRUE(ruled);
    const auto& head = dynamic_cast<const ColumnRow&>(*ruled->head);
    const auto& tail = dynamic_cast<const ColumnRow&>(*ruled->tail);
    EXPECT_TRUE(head.rule());
    EXPECT_FALSE(tail.rule());
    ASSERT_EQ(tail.left().size(), 2u);
    EXPECT_TRUE(tail.left()[0].text.empty());
    EXPECT_EQ(tail.left()[1].width, 100);
    EXPECT_EQ(head.left()[1].text.string(), "Ana");
    EXPECT_EQ(tail.parts().size(), 1u);
}

TEST(DayHeadingAndPanel, Measures) {
    EXPECT_EQ(DayHeading(AttributedText()).height(504), 22);
    EXPECT_TRUE(DayHeading(words("Monday")).keepWithNext());
    const AttributedText label = words("Participants"), value = words("Ana\nBea");
    const double one = std::max(TextMeasure::height(label, 118), TextMeasure::height(value, 504 - 118 - 28));
    EXPECT_EQ(PanelBlock({{label, value}}, 118, 14).height(504), 28 + one);
    EXPECT_EQ(PanelBlock({{label, value}, {label, value}}, 118, 14).height(504), 28 + 2 * one + 7);
}

}  // namespace
}  // namespace quirewell
