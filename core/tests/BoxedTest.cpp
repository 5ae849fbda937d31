#include "core/base/Boxed.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace quirewell {
namespace {

TEST(Boxed, ReadsAndComparesLikeAnOptional) {
    const Boxed<std::string> none;
    const Boxed<std::string> empty = std::string();
    const Boxed<std::string> hi = "hi";
    EXPECT_FALSE(none);
    EXPECT_TRUE(empty);  // a set empty value is not an absent one
    EXPECT_EQ(none, std::nullopt);
    EXPECT_NE(empty, none);
    EXPECT_NE(empty, std::nullopt);
    EXPECT_EQ(hi, "hi");
    EXPECT_EQ("hi", hi);
    EXPECT_NE(none, "");
    EXPECT_EQ(hi, Boxed<std::string>(std::string("hi")));  // equal values in two boxes
    EXPECT_EQ(hi, std::optional<std::string>("hi"));
    EXPECT_NE(none, std::optional<std::string>(""));
    EXPECT_EQ(none, std::optional<std::string>());
    EXPECT_EQ(Boxed<std::string>(std::optional<std::string>()), none);
    EXPECT_EQ(hi.optional(), std::optional<std::string>("hi"));
    EXPECT_EQ(none.value_or("else"), "else");
    EXPECT_EQ(hi->size(), 2u);
}

TEST(Boxed, ACopyStaysWhatItWasWhenTheOriginalChanges) {
    Boxed<std::string> original = "first";
    Boxed<std::string> copy = original;
    original = "second";
    EXPECT_EQ(copy, "first");
    EXPECT_EQ(original, "second");
    Boxed<std::string> moved = std::move(copy);
    EXPECT_EQ(moved, "first");
    original.reset();
    EXPECT_FALSE(original);
    EXPECT_EQ(moved, "first");
    moved = moved;  // self-assignment keeps the value
    EXPECT_EQ(moved, "first");
}

// Copies of one box made and dropped on several threads at once (for the
// sanitizers: the shared value is freed once, after its last copy).
TEST(Boxed, CopiesLiveAndDieOnAnyThread) {
    std::vector<Boxed<std::string>> boxes(64, Boxed<std::string>(std::string(100, 'x')));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&boxes] {
            for (int round = 0; round < 1000; ++round) {
                std::vector<Boxed<std::string>> copies(boxes.begin(), boxes.end());
                ASSERT_EQ(copies.back()->size(), 100u);
            }
        });
    for (std::thread& t : threads) t.join();
    boxes.clear();
}

}  // namespace
}  // namespace quirewell
