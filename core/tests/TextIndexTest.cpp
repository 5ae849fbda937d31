/*
 * Checks a search index that joins many texts, folded to plain lower case, in one buffer and maps
 * hits back to the positions of their texts. Hand-made cases pin the layout and the matching
 * rules, and a random comparison holds the index to the result of testing every text on its own.
 * The finder built on it for message threads leaves some messages out of the results without
 * shifting the positions of the others.
 */
#include "core/library/TextIndex.h"

#include <gtest/gtest.h>

#include <random>

#include "core/library/ThreadFinder.h"

namespace quirewell {
namespace {

using Positions = std::vector<size_t>;

TEST(TextIndex, KeepsFoldedTextsInOneSeparatedBuffer) {
    const TextIndex index{"", "Ab", "Café"};
    // The length is given because the buffer holds zero bytes: 1 for the empty text, 3 for "ab"
    // and 5 for "cafe", each with its separator. That puts the starts at 0, 1 and 4.
    EXPECT_EQ(index.bytes(), std::string("\0ab\0cafe\0", 9));
    EXPECT_EQ(index.starts(), (Positions{0, 1, 4}));
    EXPECT_EQ(TextIndex(std::vector<std::string>{"x", "y"}).size(), 2u);
}

TEST(TextIndex, MatchesTextsHoldingEveryTerm) {
    // "ab" and "cd" are neighbours on purpose: without a separator "bc" would be found across
    // them. The empty text takes a position but never matches.
    const TextIndex index{"word", "or or OR", "", "ab", "cd", "concatenate", "cat", "Café"};
    const std::vector<std::pair<std::string, Positions>> cases = {
        {"", {}},
        {"or", {0, 1}},           // inside a word, and once however often it occurs
        {"bc", {}},               // never across two texts
        {"cat concatenate", {5}},
        {"cafe", {7}},
        {"c", {4, 5, 6, 7}},
        {"zzz", {}},
    };
    for (const auto& [search, expected] : cases) EXPECT_EQ(index.matches(SearchQuery(search)), expected) << search;
    EXPECT_EQ(TextIndex().matches(SearchQuery("a")), Positions{});
    EXPECT_EQ(TextIndex{""}.matches(SearchQuery("a")), Positions{});
}

TEST(TextIndex, AgreesWithMatchingEachTextAlone) {
    // A fixed seed gives the same texts in every run, so a failure can be repeated.
    std::mt19937 random(3);
    const std::string letters = "abcAé ";
    std::vector<std::string> texts(3000);
    for (std::string& text : texts)
        for (size_t n = random() % (random() % 4 == 0 ? 60 : 6); n > 0; --n) text += letters[random() % 6];
    const TextIndex index(texts);
    for (const std::string search : {"a", "ab", "b c", "cab ba", "aaa", "bb cc a", "\"a b\""}) {
        const SearchQuery query(search);
        // The plain way, one text at a time, sets the result the index must reproduce, in
        // ascending order.
        Positions expected;
        for (size_t i = 0; i < texts.size(); ++i)
            if (query.matches(texts[i])) expected.push_back(i);
        EXPECT_EQ(index.matches(query), expected) << search;
    }
}

TEST(ThreadFinder, SkipsEventsAndUnsentMessagesKeepingPositions) {
    std::vector<Message> messages(4);
    const char* texts[] = {"hello there", "hello", "hello again", "say hello"};
    for (size_t i = 0; i < messages.size(); ++i) {
        messages[i].id = static_cast<int64_t>(10 + i);
        messages[i].text = texts[i];
    }
    messages[1].unsentAt = Date();
    messages[2].conversationEvent = ConversationEvent{ConversationEvent::Left{}};
    messages[3].id = 10;  // a repeated id keeps its last position
    const ThreadFinder finder(messages);
    // Message 1 is unsent and message 2 is an event, so only 0 and 3 remain although all four
    // texts hold the word.
    EXPECT_EQ(finder.matches(SearchQuery("HELLO")), (Positions{0, 3}));
    // Messages left out still take a place in the index, which keeps index positions equal to
    // message positions.
    EXPECT_EQ(finder.index().size(), 4u);
    EXPECT_EQ(finder.positions().at(10), 3u);
    // An event is not found by search but can still be located by its id.
    EXPECT_EQ(finder.positions().at(12), 2u);
}

}  // namespace
}  // namespace quirewell
