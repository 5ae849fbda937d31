/*
 * Checks the scrubbing rules of `Clean` with tables of inputs and expected results, in which the
 * rows that stay unchanged mark where a rule stops. The e-mail rule is also compared with a
 * regular expression on random text.
 */
#include "Quirewell/crash-reports/Clean.h"

#include <gtest/gtest.h>
#include <random>

#include "Quirewell/crash-reports/TextPattern.h"

namespace quirewell {
namespace {

TEST(CleanTest, SymbolScrubsUserFoldersAddressesAndLongNumbers) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"/Users/ana/src/x.swift", "/Users/~/src/x.swift"},
        {"/home/bob/a and /Users/eve/b", "/home/~/a and /Users/~/b"},
        {"/users/ana/x", "/users/ana/x"},
        {"/Users/ x", "/Users/ x"},
        {"/home/", "/home/"},
        {"/home/ana\nrest", "/home/~ rest"},
        {"mail ana.b@example.org now", "mail <e-mail> now"},
        {"(ana@example.org) <bob@mail.example.co>", "(<e-mail>) <<e-mail>>"},
        {"a@b.c", "a@b.c"},
        {"a@b", "a@b"},
        {"@example.org", "@example.org"},
        {"x@y.org1z", "<e-mail>1z"},
        {"a@b.cc.1@d.ee", "<e-mail><e-mail>"},
        {"123456", "123456"},
        {"id 1234567 end", "id <n> end"},
        {"0x1234567a", "0x1234567a"},
        {"abc1234567", "abc1234567"},
        {"12345678901234", "<n>"},
        {"\u0661\u0662\u0663\u0664\u0665\u0666\u0667", "<n>"},
    };
    for (const auto& c : cases) EXPECT_EQ(Clean::symbol(c.in, 300), c.out) << c.in;
}

TEST(CleanTest, SymbolIsCutAfterTheReplacements) {
    // The text first becomes "ab <n>" and is then cut to five characters, so a cut can never leave
    // part of the original number.
    EXPECT_EQ(Clean::symbol("ab 1234567", 5), "ab <n");
    // The limit counts characters as a reader sees them: a letter with its combining accent is
    // one, and so is a joined emoji.
    EXPECT_EQ(Clean::symbol("e\u0301e\u0301e\u0301", 2), "e\u0301e\u0301");
    EXPECT_EQ(Clean::symbol("\U0001F468\u200D\U0001F469\u200D\U0001F467x", 1), "\U0001F468\u200D\U0001F469\u200D\U0001F467");
    EXPECT_EQ(Clean::symbol("short", 300), "short");
}

// The written-out e-mail rule must match exactly what the regular expression
// would, including its leftmost, non-overlapping choice of matches.
TEST(CleanTest, AddressRuleAgreesWithTheRegularExpression) {
    const TextPattern reference(R"re([^\s@<>()"']+@[^\s@<>()"']+\.[A-Za-z]{2,})re", "<e-mail>");
    // Mixes characters the expression excludes with ones it accepts; a small set makes
    // near-addresses frequent.
    const std::vector<std::string> alphabet{"a", "Z", "1", "@", ".", " ", "(", ">", "\"", "'", "\u00e9", "\u2003", "\n", "-"};
    // The fixed seed makes a failing text come up again on the next run.
    std::mt19937 random(29);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const size_t length = random() % 24;
        for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        ASSERT_EQ(Clean::replaceAddresses(text), reference.replaceAll(text)) << text;
    }
}

// Both kinds of slash separate components and a trailing one is ignored. Signs such as ":" and "@"
// are dropped, while letters and numbers of any script stay.
TEST(CleanTest, BaseKeepsTheLastComponentsLettersAndNumbers) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"/usr/lib/libc.so.6", "libc.so.6"},
        {"C:\\Users\\ana\\app.exe", "app.exe"},
        {"/opt/app/", "app"},
        {"/", ""},
        {"", ""},
        {"a:b~c@d(e)f", "abcdef"},
        {"Caf\u00e9 \u6f22\u5b57_v2+x-y.txt", "Caf\u00e9 \u6f22\u5b57_v2+x-y.txt"},
        {"\u0663\u00b2", "\u0663\u00b2"},
    };
    for (const auto& c : cases) EXPECT_EQ(Clean::base(c.in, 80), c.out) << c.in;
    EXPECT_EQ(Clean::base("/x/abcdef", 3), "abc");
}

TEST(CleanTest, ModelClassAndArchitecture) {
    // The class ends at the first comma after some text, loses its hyphens and holds at most 24
    // characters, so the alphabet stops at X.
    EXPECT_EQ(Clean::modelClass("MacBookPro18,3"), "MacBookPro18");
    EXPECT_EQ(Clean::modelClass(",,Mac-14,2"), "Mac14");
    EXPECT_EQ(Clean::modelClass(""), "");
    EXPECT_EQ(Clean::modelClass("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), "ABCDEFGHIJKLMNOPQRSTUVWX");

    const struct {
        std::string in;
        std::optional<std::string> out;
    } arches[] = {
        {"ARM-64", "arm64"}, {"arm64e", "arm64"}, {"AArch64", "arm64"}, {"X86-64", "x86_64"},
        {"x64", "x86_64"},   {"AMD64", "x86_64"}, {" x86_64", std::nullopt}, {"i386", std::nullopt},
        {"", std::nullopt},
    };
    // Case and hyphens do not matter, but a leading space is not trimmed, and an unknown name
    // gives nothing.
    for (const auto& c : arches) EXPECT_EQ(Clean::arch(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace quirewell
