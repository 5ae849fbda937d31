#include "core/store/Conversation.h"

#include <gtest/gtest.h>

namespace quirewell {
namespace {

TEST(Participant, FormatsNorthAmericanNumbersOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"+15555550100", "+1 (555) 555-0100"},
        {"+1 555-555-0100", "+1 (555) 555-0100"},
        {"5555550100", "5555550100"},
        {"+1555123", "+1555123"},
        {"+445555550100", "+445555550100"},
        {"+155555501001", "+155555501001"},
        {"ana@example.com", "ana@example.com"},
        {"+1\u0661\u0662\u06635550100", "+1 (\u0661\u0662\u0663) 555-0100"},  // other numeric characters count
    };
    for (const auto& [address, formatted] : cases) EXPECT_EQ(Participant::format(address), formatted) << address;
    EXPECT_EQ((Participant{"+15555550100", std::nullopt}).displayName(), "+1 (555) 555-0100");
    EXPECT_EQ((Participant{"+15555550100", ""}).displayName(), "");
}

TEST(Participant, Initials) {
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"Ana María López", "AM"}, {"Jo-Ann Reyes", "JA"}, {"3rd Street Gym", "SG"}, {"😀 Party", "P"},
        {"élodie", "É"},          {"Mika", "M"},          {"  ", ""},               {"", ""},
        {std::nullopt, ""},        {"ßen x", "SSX"},
    };
    for (const auto& [name, initials] : cases)
        EXPECT_EQ((Participant{"+15555550100", name}).initials(), initials) << name.value_or("(none)");
}

TEST(DateRange, BoundsAreInclusive) {
    const DateRange range{Date{10}, Date{20}};
    EXPECT_TRUE(range.contains(Date{10}));
    EXPECT_TRUE(range.contains(Date{20}));
    EXPECT_FALSE(range.contains(Date{20.001}));
    EXPECT_FALSE(range.contains(Date{9.999}));
    EXPECT_TRUE(DateRange::all().contains(Date::distantPast()));
    EXPECT_TRUE(DateRange::all().isAll());
    EXPECT_FALSE((DateRange{Date{1}, std::nullopt}).isAll());
    EXPECT_TRUE((DateRange{Date{1}, std::nullopt}).contains(Date{1e12}));
}

TEST(Conversation, EqualityCoversEveryField) {
    Conversation a;
    a.id = "person:x";
    a.chatIDs = {1, 2};
    a.participants = {{"+15555550100", "Ana"}};
    a.lastSnippet = "hi";
    Conversation b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Conversation>()(a), std::hash<Conversation>()(b));
    b.lastSnippet = "hello";
    EXPECT_NE(a, b);
    b = a;
    b.participants[0].name = "Ana B";
    EXPECT_NE(a, b);
    b = a;
    b.lastDate = Date{0};
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace quirewell
