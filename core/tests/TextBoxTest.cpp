/*
 * Checks how styled text is divided when a box is too low for it, first on the text itself and
 * then on the block that wraps it. Widths and heights are derived by measuring sample words, so
 * the cases do not depend on the metrics of the installed font. A split yields a head that fits
 * and a tail for the next box, without the white space between them; no result means there was
 * nothing to divide.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/pdf/TextBlock.h"
#include "core/pdf/TextBox.h"
#include "core/pdf/TextMeasure.h"

namespace quirewell {
namespace {

// Line spacing is 1.5 points with nothing after the paragraph; the height bounds further down rely
// on these numbers.
TextAttributes body() {
    return TextAttributes{Font::system(10), Ink::text, Styled::paragraph(TextAlignment::left, 1.5, 0), std::nullopt};
}

AttributedText text(const std::string& s) { return AttributedText(s, body()); }

// 500 points is wide enough to keep the two letters on one line, so this is the height of a single
// line.
double lineHeight() { return TextMeasure::height(text("Hg"), 500); }

TEST(TextBox, SplitsAtLineEnds) {
    const double line = lineHeight();
    // A width that holds "Hello " but not "Hello world".
    const double width = TextMeasure::naturalWidth(text("Hello")) + 3;
    // An empty `expected` covers two opposite outcomes: the whole text fits, or not even the first
    // line does. White space alone is not worth a tail, so "Hello" followed by blanks gives no
    // split either.
    const struct {
        const char* what;
        std::string input;
        double width, height;
        std::optional<std::pair<std::string, std::string>> expected;
    } cases[] = {
        {"empty text", "", 100, 100, std::nullopt},
        {"no height", "Hello world", width, 0, std::nullopt},
        {"everything fits", "Hello world", 500, line, std::nullopt},
        {"nothing fits", "Hello world", width, line / 2, std::nullopt},
        {"two words, box ends after the first and its space", "Hello world", width, line,
         std::pair{std::string("Hello"), std::string("world")}},
        {"leading white space of the head stays, the tail's goes", "  Hello\n\n \tworld", 500, line,
         std::pair{std::string("  Hello"), std::string("world")}},
        {"only white space left over", "Hello\n   ", 500, line, std::nullopt},
        {"a second line that does not wholly fit stays out", "Hello world", width, 2 * line,
         std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parts = TextBox::split(text(c.input), c.width, c.height);
        // Stops at a mismatch, since the parts are dereferenced below.
        ASSERT_EQ(parts.has_value(), c.expected.has_value()) << c.what;
        if (!parts) continue;
        EXPECT_EQ(parts->first.string(), c.expected->first) << c.what;
        EXPECT_EQ(parts->second.string(), c.expected->second) << c.what;
    }
}

TEST(TextBox, KeepsAttributesOfBothParts) {
    AttributedText mixed("First line\n", body());
    TextAttributes bold = body();
    bold.font.weight = FontWeight::bold;
    bold.link = "https://example.com";
    mixed.append("Second line", bold);
    // One line of height ends the head exactly where the style changes. The line break between the
    // parts belongs to neither, and the tail must keep its bold weight and its link.
    const auto parts = TextBox::split(mixed, 500, lineHeight());
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->first, AttributedText("First line", body()));
    EXPECT_EQ(parts->second, AttributedText("Second line", bold));
}

TEST(TextBlock, MeasuresSplitsAndDropsFlagsOnSplit) {
    EXPECT_EQ(TextBlock(text("")).height(300), 0);

    const double h = TextBlock(text("Hello")).height(300);
    EXPECT_GT(h, 0);
    EXPECT_EQ(h, std::ceil(h));
    // Line spacing (1.5) comes between the lines.
    const double two = TextBlock(text("Hello\nHello")).height(300);
    // Heights come out whole, so a line may really be up to a point lower than h. For h = 13 the
    // two lines must measure more than 25.5 and at most 27.5.
    EXPECT_GT(two, 2 * (h - 1) + 1.5);
    EXPECT_LE(two, 2 * h + 1.5);

    const double width = TextMeasure::naturalWidth(text("Hello")) + 3;
    // An inset of 20, to be kept with the next block and to start on a new page.
    const TextBlock block(text("Hello world"), 20, true, true);
    EXPECT_EQ(block.height(width + 20), TextMeasure::height(text("Hello world"), width));  // inset taken off
    EXPECT_GT(block.height(width + 20), lineHeight());
    // The inset is added to the width so that the text itself gets `width`, which holds only the
    // first word.
    const auto parts = block.split(width + 20, lineHeight());
    ASSERT_TRUE(parts);
    // Both parts keep the inset, as they stand in the same column. The flags must go: a tail that
    // still asked for a page break would force another one.
    for (const BlockRef& part : {parts->head, parts->tail}) {
        const auto* piece = dynamic_cast<const TextBlock*>(part.get());
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->inset(), 20);
        EXPECT_FALSE(piece->keepWithNext());
        EXPECT_FALSE(piece->pageBreakBefore());
    }
    EXPECT_EQ(dynamic_cast<const TextBlock&>(*parts->head).text().string(), "Hello");
    // Splitting builds new blocks and leaves the original untouched.
    EXPECT_TRUE(block.keepWithNext());
    EXPECT_TRUE(block.pageBreakBefore());
}

}  // namespace
}  // namespace quirewell
