/*
 * Checks how a typed search becomes terms and how those terms are matched and marked in a text. A
 * query splits its text into words and quoted phrases and offers a folded form of each; matching
 * ignores case, accents and quote style, and ranges leads the hits back to UTF-16 offsets in the
 * source.
 */
#include "core/library/SearchQuery.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace quirewell {
namespace {

using Ranges = std::vector<SearchQuery::Range>;

TEST(SearchQuery, SplitsWordsAndPhrasesIntoDistinctTermsLongestFirst) {
    // Terms are compared in folded form and the first spelling is kept, so Café cafe CAFE leaves
    // Café. Terms of equal length keep their order: a bb ccc bb dd gives ccc, bb, dd, a. After an
    // unclosed quote mark the phrase runs to the end of the text.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {}},
        {" \n\t ", {}},
        {"\"\" \u201C  \u201D", {}},
        {"\"new york\" pizza", {"new york", "pizza"}},
        {"\u00ABnew york\u00BB pizza", {"new york", "pizza"}},
        {"\u201Enew\nyork\u201C", {"new\nyork"}},
        {"ab\"cd", {"ab", "cd"}},
        {"say \"hello world", {"hello world", "say"}},
        {"\" padded \" x", {"padded", "x"}},
        {"Café cafe CAFE", {"Café"}},
        {"a bb ccc bb dd", {"ccc", "bb", "dd", "a"}},
        {"it's don\u2019t", {"don\u2019t", "it's"}},
        {"\"\u0301x", {"\"\u0301x"}},  // a quote mark with a combining mark is not a quote mark
    };
    for (const auto& [text, terms] : cases) {
        const SearchQuery query(text);
        EXPECT_EQ(query.text(), text);
        EXPECT_EQ(query.terms(), terms) << text;
        EXPECT_EQ(query.isEmpty(), terms.empty()) << text;
        ASSERT_EQ(query.folded().size(), terms.size());
    }
    EXPECT_EQ(SearchQuery("\"New York\" Pizza").folded(), (std::vector<std::string>{"new york", "pizza"}));
}

TEST(SearchQuery, MatchesWhenEveryTermOccursInTheFoldedText) {
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"", "anything", false},
        {"cafe", "Un CAFÉ, por favor", true},
        {"Café", "cafe\u0301", true},
        {"don\u2019t", "I don't know", true},
        {"don't", "I don\u2019t know", true},
        {"ab", "a\0b"s, true},
        {"pizza \"new york\"", "New York pizza", true},
        {"pizza \"new york\"", "pizza in york, new", false},
        {"\uFF4F\uFF4B", "OK", true},
        {"longer than text", "long", false},
    };
    for (const auto& [search, text, expected] : cases)
        EXPECT_EQ(SearchQuery(search).matches(text), expected) << search << " / " << text;
}

TEST(SearchQuery, HighlightsWholeCharactersAndMergesTouchingRanges) {
    // A range is a start and a length in UTF-16 units. For ab cd in abcd the hits {0, 2} and {2,
    // 2} touch and become {0, 4}; for aa in aaa the search goes on after the first hit, so the
    // last a stays unmarked. Both letters of ss come from the single ß, hence {4, 1}.
    const std::vector<std::tuple<std::string, std::string, Ranges>> cases = {
        {"x", "", {}},
        {"", "text", {}},
        {"news new", "news", {{0, 4}}},
        {"ab cd", "abcd", {{0, 4}}},
        {"a", "banana", {{1, 1}, {3, 1}, {5, 1}}},
        {"aa", "aaa", {{0, 2}}},
        {"cafe", "Café", {{0, 4}}},
        {"cafe", "Cafe\u0301!", {{0, 5}}},
        {"e", "e\u0301\u0308", {{0, 3}}},
        {"👍", "👍🏽 ok", {{0, 4}}},
        {"x", "😀x", {{2, 1}}},
        {"don't", "I don\u2019t", {{2, 5}}},
        {"ss", "Straße", {{4, 1}}},
        {"ok zz", "OK, ok", {{0, 2}, {4, 2}}},
    };
    for (const auto& [search, text, expected] : cases)
        EXPECT_EQ(SearchQuery(search).ranges(text), expected) << search << " / " << text;
}

TEST(SearchQuery, StraightQuotesKeepsEveryUtf16Offset) {
    // Each replaced mark is one UTF-16 unit and so is its straight form, which is why offsets
    // still hold afterwards.
    EXPECT_EQ(SearchQuery::straightQuotes("\u2018a\u2019 \u201Cb\u201D \u201E \u201B\u02BC\u2032\u2033 \u00AB"),
              "'a' \"b\" \" '''\" \u00AB");
    EXPECT_EQ(SearchQuery::straightQuotes("plain é"), "plain é");
    EXPECT_EQ(SearchQuery::quoteMap().size(), 9u);
}

TEST(SearchQuery, EqualAndHashedOverItsFields) {
    EXPECT_EQ(SearchQuery("a b"), SearchQuery("a b"));
    EXPECT_NE(SearchQuery("a b"), SearchQuery("a  b"));  // same terms, different text
    // Equal queries must hash alike; unequal ones are not compared, as their hashes may collide.
    EXPECT_EQ(std::hash<SearchQuery>()(SearchQuery("a b")), std::hash<SearchQuery>()(SearchQuery("a b")));
}

}  // namespace
}  // namespace quirewell
