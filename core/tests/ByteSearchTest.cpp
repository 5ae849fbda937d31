/*
 * Compares ByteSearch::find with the standard string search on 4000 random inputs. The seed is
 * fixed, so a failing round can be repeated.
 */
#include "core/library/ByteSearch.h"

#include <gtest/gtest.h>

#include <random>

namespace quirewell {
namespace {

TEST(ByteSearch, FindsWhatStringFindFinds) {
    std::mt19937 random(5);
    for (int round = 0; round < 4000; ++round) {
        std::string haystack(random() % 200, 'a');
        // Zero is one of the four bytes, so a search that stopped at a zero would be caught.
        for (char& c : haystack) c = "ab\0c"[random() % 4];
        std::string needle(1 + random() % 6, 'a');
        for (char& c : needle) c = "ab\0c"[random() % 4];
        if (random() % 3 == 0 && haystack.size() >= needle.size())  // plant it, often near the end
            haystack.replace(haystack.size() - needle.size() - random() % (haystack.size() - needle.size() + 1),
                             needle.size(), needle);
        // The start ranges up to one past the end, which must behave as in the standard search.
        const size_t from = haystack.empty() ? 0 : random() % (haystack.size() + 2);
        ASSERT_EQ(ByteSearch::find(haystack, needle, from), std::string_view(haystack).find(needle, from))
            << round;
    }
    EXPECT_EQ(ByteSearch::find("abc", "", 1), 1u);
    EXPECT_EQ(ByteSearch::find("abc", "abcd"), std::string_view::npos);
}

}  // namespace
}  // namespace quirewell
