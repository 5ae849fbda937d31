/*
 * Checks that BoxedVector can stand in for a std::vector: it reads, grows, iterates and compares
 * like one, and a copy owns its own elements.
 */
#include "core/base/BoxedVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quirewell {
namespace {

TEST(BoxedVector, ReadsAndChangesLikeAVectorAndCopiesItsElements) {
    BoxedVector<std::string> list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_EQ(list, std::vector<std::string>{});
    const std::vector<std::string>& none = list;
    EXPECT_TRUE(none.empty());

    list.push_back("a");
    // The arguments go to the string constructor that takes a count and a character, giving "bb".
    list.emplace_back(2, 'b');
    EXPECT_EQ(list, (std::vector<std::string>{"a", "bb"}));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front(), "a");
    EXPECT_EQ(list.back(), "bb");
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const std::string& s) { return s == "bb"; }));

    // Changes by index and through the iterators must both leave the original alone.
    BoxedVector<std::string> copy = list;
    copy[0] = "changed";
    for (std::string& s : copy) s += "!";
    EXPECT_EQ(list, (std::vector<std::string>{"a", "bb"}));
    EXPECT_EQ(copy, (std::vector<std::string>{"changed!", "bb!"}));
    EXPECT_NE(copy, list);

    // Whether emptied by {} or by clear, the list must equal one that was never filled.
    list = {};
    EXPECT_TRUE(list.empty());
    list = std::vector<std::string>{"x"};
    EXPECT_EQ(list, BoxedVector<std::string>{"x"});
    list.clear();
    EXPECT_EQ(list, BoxedVector<std::string>());
}

}  // namespace
}  // namespace quirewell
