#include "core/intl/Unicode.h"
#include "core/base/Utf8.h"

#include <gtest/gtest.h>

namespace quirewell {
namespace {

// The fast folding copies a code point as it stands wherever foldKeeps says so:
// that must never hide a change the full folding makes.
TEST(Unicode, FoldKeepsOnlyCodePointsTheFoldingLeavesAlone) {
    size_t kept = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates are no code points of text
        if (!Unicode::foldKeeps(c)) continue;
        ++kept;
        std::string utf8;
        Utf8::append(utf8, c);
        const std::u16string text = Utf8::toUtf16(utf8);
        ASSERT_EQ(Unicode::foldInsensitive(text), text) << std::hex << static_cast<uint32_t>(c);
    }
    // Plain letters and digits are kept; capitals, accented letters and marks are not.
    EXPECT_GT(kept, 1000000u);
    for (char32_t c : {U'a', U'7', U'\u4E2D', U'\U0001F600'}) EXPECT_TRUE(Unicode::foldKeeps(c)) << uint32_t(c);
    for (char32_t c : {U'A', U'\u00E9', U'\u0301', U'\uFF21', U'\u00DF', U'\uAC00'}) EXPECT_FALSE(Unicode::foldKeeps(c)) << uint32_t(c);
}

}  // namespace
}  // namespace quirewell
