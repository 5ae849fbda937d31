/*
 * These tests hold the fast UTF-8 routines against slow loops that decode one code point at a
 * time. randomText mixes valid and broken sequences; validation, repair and trimming must then
 * give just what forward decoding gives. Decoding backward is checked with fixed cases.
 */
#include "core/base/Utf8.h"
#include "core/base/Whitespace.h"

#include <gtest/gtest.h>

#include <random>

namespace quirewell {
namespace {

// Validity decided one code point at a time, with no shortcut for ASCII.
bool isValidByCodePoints(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const size_t start = i;
        // decodeOne moves i past what it read and gives U+FFFD for a broken sequence. Text may
        // also hold a real U+FFFD, so the bytes read decide between the two.
        if (Utf8::decodeOne(s, i) == 0xFFFD && s.substr(start, i - start) != "\xEF\xBF\xBD") return false;
    }
    return true;
}

// Byte strings mixing ASCII runs of every length around the word size with
// valid, truncated and ill-formed sequences at every alignment.
std::string randomText(std::mt19937& random) {
    // The broken pieces include cut sequences, an overlong form, a surrogate and a value past
    // U+10FFFF. The NUL needs its length given, or the view would be empty.
    static const std::string_view pieces[] = {
        "a", "abcdefg", "abcdefgh", "abcdefghijklmnopq", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
        "\xEF\xBF\xBD", "\xEF\xBF\xBC", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\x80", "\xFF", "\xC0\xAF",
        "\xED\xA0\x80", "\xF4\x90\x80\x80", std::string_view("\0", 1), " ", "\t", "\xC2\x85", "\xE3\x80\x80",
    };
    std::string out;
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
        if (random() % 4 == 0) out.push_back(static_cast<char>(random() % 256));
        else out += pieces[random() % std::size(pieces)];
    }
    return out;
}

TEST(Utf8, ValidationAgreesWithDecodingEachCodePoint) {
    std::mt19937 random(20240611);
    for (int n = 0; n < 200000; ++n) {
        const std::string text = randomText(random);
        const bool valid = isValidByCodePoints(text);
        ASSERT_EQ(Utf8::isValid(text), valid) << testing::PrintToString(text);
        std::string expected;
        if (valid) {
            expected = text;
        } else {
            // The loop has no step of its own because decodeOne advances i.
            for (size_t i = 0; i < text.size();) Utf8::append(expected, Utf8::decodeOne(text, i));
        }
        ASSERT_EQ(Utf8::makeValid(text), expected) << testing::PrintToString(text);
    }
}

TEST(Utf8, DecodingBackward) {
    struct Case {
        std::string_view text;
        char32_t point;
        size_t start;
    };
    // A cut sequence counts as one replacement from its first byte, so E2 82 starts at 1. Stray
    // continuation bytes count singly: after four of them only the last is taken, at 4.
    for (const Case& c : {Case{"a\xE2\x82\xAC", 0x20AC, 1}, Case{"\xF0\x9F\x98\x80", 0x1F600, 0}, Case{"ab", U'b', 1},
                          Case{"a\xE2\x82", 0xFFFD, 1}, Case{"\x80", 0xFFFD, 0}, Case{"a\x80\x80\x80\x80", 0xFFFD, 4},
                          Case{"\xC3\xA9\xA9", 0xFFFD, 2}}) {
        size_t index = c.text.size();
        EXPECT_EQ(Utf8::decodeBefore(c.text, index), c.point) << testing::PrintToString(std::string(c.text));
        EXPECT_EQ(index, c.start) << testing::PrintToString(std::string(c.text));
    }
}

// Trimming steps back from the end; what it keeps must be what decoding the
// text forward, code point by code point, would keep.
TEST(Utf8, TrimmingAgreesWithDecodingForward) {
    std::mt19937 random(20261226);
    for (int n = 0; n < 100000; ++n) {
        const std::string text = " " + randomText(random) + "\t";
        // These starting values mean that nothing is kept: if the text is all white space, first
        // stays above last and the expected result is empty.
        size_t first = text.size(), last = 0;
        for (size_t i = 0; i < text.size();) {
            const size_t start = i;
            if (!isUnicodeWhitespace(Utf8::decodeOne(text, i))) {
                first = std::min(first, start);
                last = i;
            }
        }
        const std::string expected = first < last ? text.substr(first, last - first) : std::string();
        ASSERT_EQ(std::string(trimmed(text)), expected) << testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace quirewell
