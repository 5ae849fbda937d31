// Layouts used in place of fresh ones must measure and draw as fresh ones do:
// texts laid out once per thread, however full their tables have been (a table
// starting over must never hand one text's layout to another), and an
// unbounded layout standing for the layout at a width.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/pdf/PageText.h"
#include "core/pdf/RepeatedTexts.h"
#include "core/pdf/TextMeasure.h"
#include "core/render/TextLayout.h"

namespace quirewell {
namespace {

AttributedText timeText(int second) {
    return PageText::make(std::to_string(1 + second / 3600 % 12) + ":" + std::to_string(10 + second / 60 % 50) + ":" +
                              std::to_string(10 + second % 50) + " PM\nSMS",
                          Font::system(8.5).withMonospacedDigits(), Ink::secondary);
}

void expectSameLines(const TextLayout& kept, const TextLayout& fresh) {
    ASSERT_EQ(kept.lines().size(), fresh.lines().size());
    for (size_t i = 0; i < kept.lines().size(); ++i) {
        EXPECT_EQ(kept.lines()[i].width, fresh.lines()[i].width);
        EXPECT_EQ(kept.lines()[i].bottom(), fresh.lines()[i].bottom());
        EXPECT_EQ(kept.lines()[i].end, fresh.lines()[i].end);
    }
}

TEST(RepeatedTexts, MeasureAndLayOutAsAFreshLayoutThroughTablesThatStartOver) {
    const AttributedText name = PageText::make("Ana Beatriz Nascimento dos Santos", Font::system(9, FontWeight::semibold),
                                               Ink::text);
    // More distinct texts than either table keeps, then the first ones again.
    for (int round = 0; round < 2; ++round) {
        for (int second = 0; second < 5000; second += round == 0 ? 1 : 997) {
            const AttributedText text = timeText(second);
            ASSERT_EQ(RepeatedTexts::height(text, 62), TextMeasure::height(text, 62)) << text.string();
            if (second % 7 == 0) expectSameLines(*RepeatedTexts::layout(text, 62), TextLayout(text, 62));
        }
        EXPECT_EQ(RepeatedTexts::height(name, 100), TextMeasure::height(name, 100));
        expectSameLines(*RepeatedTexts::layout(name, 100), TextLayout(name, 100));
        // The same text at another width is another entry.
        EXPECT_EQ(RepeatedTexts::height(name, 40), TextMeasure::height(name, 40));
        EXPECT_GT(RepeatedTexts::height(name, 40), RepeatedTexts::height(name, 100));
    }
}

TEST(RepeatedTexts, EachThreadKeepsItsOwnLayouts) {
    const AttributedText text = timeText(42);
    const auto here = RepeatedTexts::layout(text, 62);
    EXPECT_EQ(RepeatedTexts::layout(text, 62), here);
    std::shared_ptr<const TextLayout> there;
    std::thread([&] { there = RepeatedTexts::layout(text, 62); }).join();
    EXPECT_NE(there, here);
    expectSameLines(*there, *here);
}

// An unbounded layout stands for the layout at a width only where wrapping
// there would change nothing: a single left-aligned line that fits.
TEST(TextLayout, AnUnboundedLineStandsForTheLayoutAtAWidthItFits) {
    const AttributedText line = PageText::make("Bring an umbrella, it's pouring", Font::system(10), Ink::text);
    const TextLayout unbounded(line, 0);
    const double natural = unbounded.width();
    for (const double width : {natural, natural + 1, natural + 200}) {
        EXPECT_TRUE(unbounded.standsAt(width)) << width;
        expectSameLines(unbounded, TextLayout(line, width));
    }
    EXPECT_FALSE(unbounded.standsAt(natural - 1));
    EXPECT_GT(TextLayout(line, natural - 1).lines().size(), 1u);
    EXPECT_FALSE(unbounded.standsAt(0));

    const AttributedText paragraphs = PageText::make("One\nTwo", Font::system(10), Ink::text);
    const AttributedText centered =
        PageText::make("Centered", Font::system(10), Ink::text, 1.5, TextAlignment::center);
    EXPECT_FALSE(TextLayout(paragraphs, 0).standsAt(500));
    EXPECT_FALSE(TextLayout(centered, 0).standsAt(500));
    EXPECT_FALSE(TextLayout(line, natural + 1).standsAt(natural + 1)) << "only an unbounded layout stands for another";
}

}  // namespace
}  // namespace quirewell
