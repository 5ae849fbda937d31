/*
 * Checks the JSON writer against exact text and the parser through the values it returns, then
 * sends one parsed value back through the writer. Input that can't be written or parsed gives an
 * empty result, not an exception.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/CanonicalJson.h"

namespace quirewell {
namespace {

using namespace CanonicalJson;

TEST(CanonicalJson, WritesCompactSortedAndEscaped) {
    const Value value = Object{
        {"b", Array{int64_t{1}, 2.0, 2.5, -0.25, true, nullptr}},
        {"a", "quote \" backslash \\ slash / tab \t nl \n bell \x07 del \x7f é 😀"},
        {"B", Object{{"z", int64_t{-9007199254740993}}, {"y", 1e20}}},
    };
    // Keys are sorted by character code, so "B" comes before "a", and a whole double such as 2.0
    // loses its fraction.
    EXPECT_EQ(write(value),
              R"({"B":{"y":100000000000000000000,"z":-9007199254740993},)"
              R"("a":"quote \" backslash \\ slash / tab \t nl \n bell \u0007 del )"
              "\x7f é 😀"
              R"(","b":[1,2,2.5,-0.25,true,null]})");
    EXPECT_EQ(write(Value("a/b"), {.escapeSolidus = true}), R"("a\/b")");
    // JSON has no form for NaN or infinity, and one inside an array makes the whole write fail.
    EXPECT_EQ(write(Value(std::nan(""))), std::nullopt);
    EXPECT_EQ(write(Array{Value(INFINITY)}), std::nullopt);
    EXPECT_EQ(write(Value(std::string("bad \xff byte"))), "\"bad \xEF\xBF\xBD byte\"");
}

TEST(CanonicalJson, ParsesAndRejects) {
    const auto parsed = parse(R"({"n":3,"f":3.0,"u":18446744073709551615,"s":"x\/y","a":[{}]})");
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->find("n")->isInteger());
    EXPECT_EQ(*parsed->find("n"), *parsed->find("f"));  // numbers compare by value
    EXPECT_EQ(parsed->find("f")->exactInteger(), 3);
    // This is 2^64 - 1, too large for int64_t. It is kept as a double, which rounds it to 2^64,
    // hence the last digit 6 in the text below.
    EXPECT_FALSE(parsed->find("u")->exactInteger());
    EXPECT_EQ(parsed->find("s")->asString(), "x/y");
    EXPECT_EQ(write(*parsed), R"({"a":[{}],"f":3,"n":3,"s":"x/y","u":18446744073709551616})");

    EXPECT_FALSE(parse(""));
    EXPECT_FALSE(parse("{\"a\":}"));
    EXPECT_FALSE(parse(std::string(600, '[') + std::string(600, ']')));  // too deep
    EXPECT_TRUE(parse(std::string(100, '[') + std::string(100, ']')));
}

}  // namespace
}  // namespace quirewell
