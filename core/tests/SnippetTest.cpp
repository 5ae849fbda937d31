/*
 * Pins how an excerpt is cut from a message around its first search hit. The text is flattened to
 * one line, some context is kept before the hit, the length is limited, and highlights are given
 * as offset and length in the cut text. The cases count the ellipsis, characters and UTF-16 units
 * separately, since the three differ in where they apply.
 */
#include "core/library/Snippet.h"

#include <gtest/gtest.h>

namespace quirewell {
namespace {

using Ranges = std::vector<SearchQuery::Range>;
const std::string ellipsis = "\u2026";

Snippet excerpt(const std::string& text, const std::string& search) { return Snippet(text, SearchQuery(search), 28, 160); }

TEST(Snippet, FlattensLineBreaksIntoSingleSpaces) {
    // A run of line breaks becomes one space and vanishes at either end of the text. Ordinary
    // spaces and tabs are not merged: in the last case the break's space stands beside the one
    // already there.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\n\nb", "a b"},
        {"\n\r\n\n", ""},
        {"\r\na\r\nb\u2028c\u2029\u0085d\v\fe\n", "a b c d e"},
        {"a \t\n b", "a \t  b"},
    };
    for (const auto& [text, flat] : cases) EXPECT_EQ(Snippet::flattened(text), flat) << text;
    EXPECT_EQ(excerpt("\n\n", "x"), Snippet());
}

TEST(Snippet, KeepsContextBeforeTheFirstHitFromAWordStart) {
    const std::string head(72, 'a');
    // The hit is at character 100, so 28 characters of context would start at 72, inside the b's.
    // The cut moves on to the next word start, at 83, and keeps only the 17 c's.
    const std::string spaced = std::string(10, 'b') + " " + std::string(17, 'c');  // characters 72 to 99
    const std::string noSpace(28, 'b');
    const std::string tail = "target end";

    const Snippet cutAtWord = excerpt(head + spaced + tail, "TARGET");
    EXPECT_EQ(cutAtWord.text, ellipsis + std::string(17, 'c') + tail);
    // Offsets count the leading ellipsis: 1 + 17 = 18.
    EXPECT_EQ(cutAtWord.highlights, (Ranges{{18, 6}}));

    EXPECT_EQ(excerpt(head + noSpace + tail, "target").text, ellipsis + noSpace + tail);

    const std::string near = std::string(28, 'a') + tail;  // hit right after `before` characters
    EXPECT_EQ(excerpt(near, "target").text, near);
    EXPECT_EQ(excerpt(near, "absent"), Snippet(near, SearchQuery("absent"), 0, 160));
    EXPECT_TRUE(excerpt(near, "absent").highlights.empty());
}

// Long messages are searched in windows: a hit on either side of a window's
// end, or across it, gives the excerpt a whole-text search gives.
TEST(Snippet, HitsInLongMessagesAnywhere) {
    const std::string context(28, 'b');
    for (const std::string unit : {"a", "\u00E9", "\U0001F600"}) {
        // With the one-byte unit the hit starts exactly at `bytes`, so 65533 puts its six letters
        // across byte 65536. Wider units may start it up to three bytes later.
        for (const size_t bytes : {size_t{65536 - 40}, size_t{65536 - 33}, size_t{65536 - 3}, size_t{65537}, size_t{300000}}) {
            std::string head;
            while (head.size() + context.size() < bytes) head += unit;
            const std::string text = head + context + "target " + std::string(500000, 'z');
            const Snippet snippet = excerpt(text, "target");
            // The leading ellipsis counts towards the limit of 160 and the closing one does not: 1
            // + 28 + 7 + 124 = 160.
            EXPECT_EQ(snippet.text, ellipsis + context + "target " + std::string(160 - 36, 'z') + ellipsis)
                << unit << " " << bytes;
            EXPECT_EQ(snippet.highlights, (Ranges{{29, 6}})) << unit << " " << bytes;
        }
    }
}

TEST(Snippet, CountsCharactersNotCodeUnits) {
    // Thirty accented letters in decomposed form: 60 UTF-16 units, 30 characters.
    std::string accented;
    for (int i = 0; i < 30; ++i) accented += "e\u0301";
    const Snippet snippet = excerpt(accented + "x", "x");
    // This constructor takes a start offset, not a length: each letter is 3 bytes, so skipping 6
    // drops two of the thirty.
    EXPECT_EQ(snippet.text, ellipsis + std::string(accented, 3 * 2) + "x");  // 28 characters kept
    // Highlights are in UTF-16 units, unlike the context: 1 for the ellipsis + 28 * 2 = 57.
    EXPECT_EQ(snippet.highlights, (Ranges{{57, 1}}));
}

TEST(Snippet, LimitsLengthAndDropsHighlightsCutByTheLimit) {
    const std::string text = std::string(8, 'x') + " word tail";
    const Snippet snippet(text, SearchQuery("x word"), 28, 11);
    EXPECT_EQ(snippet.text, std::string(8, 'x') + " wo" + ellipsis);  // 11 characters and the ellipsis
    // The eight neighbouring hits on "x" join into one range; "word" is cut to "wo" and so gets
    // none.
    EXPECT_EQ(snippet.highlights, (Ranges{{0, 8}}));
}

}  // namespace
}  // namespace quirewell
