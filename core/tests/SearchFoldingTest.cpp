/*
 * Checks that the ways of folding text for search agree byte for byte: append with its fast path
 * for ASCII, appendGeneral, and reference, which serves as the yardstick. Fixed examples pin what
 * folding means, then random strings from fixed seeds compare the paths, so a failure repeats on
 * the next run. The last test follows folded bytes back to their places in the source.
 */
#include "core/library/SearchFolding.h"

#include <gtest/gtest.h>

#include <random>

using namespace std::string_literals;

#include "core/base/Utf8.h"

namespace quirewell {
namespace {

std::string fast(std::string_view text) {
    std::string out;
    SearchFolding::append(text, out);
    return out;
}

std::string general(std::string_view text) {
    std::string out;
    SearchFolding::appendGeneral(text, out);
    return out;
}

TEST(SearchFolding, FoldsQuotesCaseDiacriticsAndWidth) {
    // Folding may turn one character into two, as ß into ss, or drop it, as a combining accent or
    // a zero byte. Curly quotes and primes become straight ones, while « and » stay.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Café", "cafe"},
        {"CAFE\u0301", "cafe"},
        {"São Paulo", "sao paulo"},
        {"don\u2019t \u201Cgo\u201D \u00ABno\u00BB 5\u2032 6\u2033", "don't \"go\" \u00ABno\u00BB 5' 6\""},
        {"Straße", "strasse"},
        {"ΣΊΣΥΦΟΣ", "σισυφοσ"},
        {"\uFF21\uFF42\uFF43\uFF11", "abc1"},    // full-width letters and digits
        {"\uFF76\uFF9E", "\u30AB"},              // half-width ka and voiced mark: ka, mark removed
        {"\u30AC\u304C", "\u30AB\u304B"},        // full-width kana stay full-width, lose the voiced mark
        {"a\0b"s, "ab"},
        {"\xFF" "a", "\uFFFDa"},                 // an ill-formed byte folds as U+FFFD
        {"👍🏽\uFE0F", "👍🏽"},                   // variation selector removed, skin tone kept
    };
    for (const auto& [text, folded] : cases) {
        EXPECT_EQ(fast(text), folded) << text;
        EXPECT_EQ(SearchFolding::reference(text), folded) << text;
    }
}

TEST(SearchFolding, AsciiFastPathGivesTheBytesOfTheGeneralPath) {
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 40, '\0');
        // All 128 ASCII values can occur, the zero byte among them, which must vanish from the
        // result.
        for (char& c : text) c = static_cast<char>(random() % 128);
        const std::string folded = fast(text);
        ASSERT_EQ(folded, general(text));
        ASSERT_EQ(folded, SearchFolding::reference(text));
        ASSERT_EQ(folded.find('\0'), std::string::npos);
    }
}

TEST(SearchFolding, TableGivesTheBytesOfFoldingTheWholeText) {
    const std::vector<char32_t> pool = {
        'A', 'z', ' ', 0, 0xC9, 0xE7, 0xDF, 0x1E9E, 0x130, 0x131, 0x3A3, 0x3C2, 0x390, 0x1F88, 0x345, 0x301,
        0x308, 0xFB01, 0x2019, 0x201C, 0x2032, 0x02BC, 0xFF21, 0xFF41, 0xFF76, 0xFF9E, 0xFFE5, 0x30AB, 0x304C,
        0xAC00, 0xD4DB, 0x1100, 0x1161, 0x4E2D, 0x13A0, 0xAB70, 0x10400, 0x10428, 0x1F44D, 0x1F3FD, 0x200D,
        0xFE0F, 0x1D400, 0x2F800, 0xE0100, 0x0915, 0x093F, 0x0941, 0xFFFD,
    };
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const size_t length = random() % 12;
        for (size_t i = 0; i < length; ++i) Utf8::append(text, pool[random() % pool.size()]);
        const std::string folded = general(text);
        ASSERT_EQ(folded, SearchFolding::reference(text)) << text;
        ASSERT_EQ(folded, fast(text));
        ASSERT_EQ(folded.find('\0'), std::string::npos);
    }
}

TEST(SearchFolding, MappedTextTracesFoldedBytesToUtf16Offsets) {
    const auto mapped = SearchFolding::foldMapped("É😀\u0301x");
    EXPECT_EQ(mapped.bytes, "e😀x");
    ASSERT_EQ(mapped.sources.size(), 3u);
    // The folded text has 6 bytes: e is 1, the emoji 4 and x 1, hence source 0 once, 1 four times
    // and 2 once. In UTF-16 units É is 0, the emoji 1 to 3 exclusive and the accent 3, so x starts
    // at 4.
    EXPECT_EQ(mapped.sourceOf, (std::vector<uint32_t>{0, 1, 1, 1, 1, 2}));
    EXPECT_EQ(mapped.sources[1].unitStart, 1u);
    EXPECT_EQ(mapped.sources[1].unitEnd, 3u);
    EXPECT_EQ(mapped.sources[2].unitStart, 4u);  // after the removed combining mark
    EXPECT_EQ(mapped.sources[2].foldedEnd, 6u);
}

}  // namespace
}  // namespace quirewell
