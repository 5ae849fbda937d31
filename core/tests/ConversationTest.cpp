/*
 * Checks how people and conversations are named for display, and how date ranges and equality
 * behave. A conversation's title is its group name or, without one, is put together from its
 * participants, who fall back to their formatted address when they have no name. The words and
 * number format of a title come from the ExportText passed in.
 */
#include "core/store/Conversation.h"

#include "core/text/ExportText.h"

#include <gtest/gtest.h>

namespace quirewell {
namespace {

// A number is formatted when it has +1 and ten more digits; one digit more or less, another
// country code or no plus sign leaves it as it was.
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
    // An empty name is still a name: the address takes its place only when there is none.
    EXPECT_EQ((Participant{"+15555550100", ""}).displayName(), "");
}

TEST(Participant, Initials) {
    // Takes the first letter of up to two words that begin with a letter, so "3rd" and the emoji
    // are passed over and the hyphen in Jo-Ann parts two words. Upper case can lengthen the
    // result: ß becomes SS.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"Ana María López", "AM"}, {"Jo-Ann Reyes", "JA"}, {"3rd Street Gym", "SG"}, {"😀 Party", "P"},
        {"élodie", "É"},          {"Mika", "M"},          {"  ", ""},               {"", ""},
        {std::nullopt, ""},        {"ßen x", "SSX"},
    };
    for (const auto& [name, initials] : cases)
        EXPECT_EQ((Participant{"+15555550100", name}).initials(), initials) << name.value_or("(none)");
}

TEST(Conversation, Titles) {
    const ExportText& en = ExportText::english();
    const Participant ana{"+15555550100", "Ana María López"};
    const Participant jo{"jo@example.com", "Jo-Ann Reyes"};
    const Participant unnamed{"+15555550102", std::nullopt};
    const Participant spaces{"x@example.com", "  "};
    const auto titled = [&](std::vector<Participant> people, std::optional<std::string> group = std::nullopt) {
        Conversation c;
        c.participants = std::move(people);
        c.groupName = std::move(group);
        return c.title(en);
    };
    // A group name of one space is used as it stands, while an empty one counts as no name.
    EXPECT_EQ(titled({ana, jo}, " "), " ");
    EXPECT_EQ(titled({ana, jo}, ""), "Ana and Jo-Ann");
    EXPECT_EQ(titled({}), "Unknown");
    EXPECT_EQ(titled({ana}), "Ana María López");
    EXPECT_EQ(titled({unnamed}), "+1 (555) 555-0102");
    EXPECT_EQ(titled({ana, jo, unnamed}), "Ana, Jo-Ann, and +1 (555) 555-0102");
    EXPECT_EQ(titled({ana, spaces}), "Ana and   ");
    EXPECT_EQ(titled({ana, jo, unnamed, ana, jo}), "Ana, Jo-Ann and 3 others");
    std::vector<Participant> many(1202, unnamed);
    many[0] = ana;
    // Two people are named and the rest counted: 1202 - 2 = 1200, with the locale's thousands
    // separator.
    EXPECT_EQ(titled(many), "Ana, +1 (555) 555-0102 and 1,200 others");
    Conversation spanish;
    spanish.participants = {ana, jo};
    EXPECT_EQ(spanish.title(ExportText(ExportLanguage::es, Locale("es_ES"))), "Ana y Jo-Ann");
}

TEST(DateRange, BoundsAreInclusive) {
    // Both ends belong to the range, and an end left out sets no limit on that side.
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
    // A date of zero is a value and differs from no date.
    b.lastDate = Date{0};
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace quirewell
