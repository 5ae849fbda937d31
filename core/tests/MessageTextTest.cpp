/*
 * Gives MessageText::text pairs of a decoded body and a text column, and checks which one is used
 * and what is trimmed from it.
 */
#include "core/store/MessageText.h"

#include <gtest/gtest.h>

namespace quirewell {
namespace {

TEST(MessageText, BodyWinsOverColumnAndMarkersAndSpacesGo) {
    const auto body = [](std::string text) { return std::optional<AttributedBody>(AttributedBody{std::move(text), {}}); };
    // A body that is present wins even when empty. Object markers (U+FFFC) and spaces, including
    // the wide U+3000, go from both ends.
    struct Case {
        std::optional<AttributedBody> body;
        std::optional<std::string> column;
        std::string expected;
    } cases[] = {
        {body("word\uFFFC\n"), std::string("column"), "word"},
        {body(""), std::string("word"), ""},
        {std::nullopt, std::string("  word  "), "word"},
        {std::nullopt, std::nullopt, ""},
        {body("\uFFFC \uFFFC "), std::nullopt, ""},
        {std::nullopt, std::string("\uFFFC\u3000x\uFFFC"), "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageText::text(c.body, c.column), c.expected) << c.expected;
}

}  // namespace
}  // namespace quirewell
