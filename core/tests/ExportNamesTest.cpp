/*
 * Pins how a conversation becomes a file name. safeName cleans and shortens one piece of text,
 * fileName joins such a title with the days its messages span, and suggestedName and numbered add
 * the extension and, for a repeated name, a number. Expected values are exact strings, so a change
 * in wording, trimming or cutting fails here.
 */
#include <gtest/gtest.h>

#include "core/export/ExportNames.h"
#include "core/text/ExportText.h"

namespace quirewell {
namespace {

using namespace ExportNames;

TEST(ExportNames, SafeNamesHoldNoUnsafeCharacters) {
    const struct {
        // A std::string rather than a char pointer, so the row with an embedded zero byte keeps
        // all 3 of its bytes.
        std::string text;
        std::string expected;
    } cases[] = {
        {"Mom / Dad: plans?", "Mom - Dad- plans-"},
        {"a\\b%c*d|e\"f<g>h", "a-b-c-d-e-f-g-h"},
        {"  Robin \t", "Robin"},
        {"\u00A0Ana\u2003", "Ana"},
        {"   ", ""},
        {std::string("a\0b", 3), "a-b"},
        {"x\u007Fy\u001Fz", "x-y-z"},
        {"line\nbreak\n", "line-break-"},  // line breaks are not blanks
        {"J.R. Smith…", "J.R. Smith…"},
        {"Zoë 日本", "Zoë 日本"},
    };
    for (const auto& c : cases) EXPECT_EQ(safeName(c.text), c.expected) << c.text;
}

TEST(ExportNames, LongNamesAreCutBetweenCharacters) {
    std::string accents;
    for (int i = 0; i < 200; ++i) accents += "e\u0301";  // three bytes a character
    // Three characters fill 9 bytes and a fourth would need 12, so one byte stays unused rather
    // than parting a letter from its accent.
    EXPECT_EQ(safeName(accents, 10), "e\u0301e\u0301e\u0301");
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // 18 bytes, one character
    EXPECT_EQ(safeName(family + family + family, 40), family + family);
    EXPECT_EQ(safeName("ab  cd", 4), "ab");  // no blank left before the cut
    // The only character needs 18 bytes, so a limit of 17 leaves an empty name.
    EXPECT_EQ(safeName(family, 17), "");
}

MessageThread threadWith(std::string title, std::vector<double> unixSeconds) {
    MessageThread thread;
    thread.conversation.participants = {{"+15555550123", std::move(title)}};
    for (double at : unixSeconds) {
        Message m;
        m.date = Date::fromUnixSeconds(at);
        thread.messages.push_back(m);
    }
    return thread;
}

TEST(ExportNames, FileNamesCarryTitleAndDates) {
    const ExportText english(ExportLanguage::en, Locale("en_US"));
    const ExportText spanish(ExportLanguage::es, Locale("es_ES"));
    const TimeZone utc = *TimeZone::named("UTC");
    const TimeZone pacific = *TimeZone::named("America/Los_Angeles");
    // 2026-01-01 12:00 UTC and 2026-01-31 12:00 UTC.
    const MessageThread january = threadWith("Robin", {1767268800, 1769860800});
    EXPECT_EQ(fileName(january, utc, english), "Messages with Robin (2026-01-01 to 2026-01-31)");
    EXPECT_EQ(fileName(january, utc, spanish), "Mensajes con Robin (2026-01-01 a 2026-01-31)");
    // Days are taken in the given zone: 03:00 UTC is 19:00 the day before in Los Angeles. A single
    // message still gives a range, with equal ends.
    EXPECT_EQ(fileName(threadWith("Robin", {1767236400}), pacific, english),  // 03:00 UTC
              "Messages with Robin (2025-12-31 to 2025-12-31)");
    EXPECT_EQ(fileName(threadWith("Mom / Dad", {}), utc, english), "Messages with Mom - Dad");
    // The sum is 40 days after 0001-01-01; the year is padded to four digits.
    EXPECT_EQ(fileDate(Date::fromUnixSeconds(-62135596800.0 + 86400 * 40), utc), "0001-02-10");

    EXPECT_EQ(suggestedName(january, ExportFormat::pdf, utc, english), fileName(january, utc, english) + ".pdf");
    EXPECT_EQ(suggestedName(january, ExportFormat::csv, utc, english), fileName(january, utc, english) + ".csv");
    EXPECT_EQ(suggestedName(january, ExportFormat::html, utc, english), fileName(january, utc, english));

    // An overlong title is cut, not the dates: the last 28 bytes are one x and the 27 byte date
    // suffix.
    const std::string longName = fileName(threadWith(std::string(400, 'x'), {1767268800, 1769860800}), utc, english);
    EXPECT_EQ(longName.size() + reservedBytes, maxNameBytes);
    EXPECT_EQ(longName.substr(longName.size() - 28), "x (2026-01-01 to 2026-01-31)");
}

TEST(ExportNames, TakenNamesAreNumberedBeforeTheExtension) {
    EXPECT_EQ(numbered("Messages with A", ExportFormat::pdf, 1), "Messages with A.pdf");
    EXPECT_EQ(numbered("Messages with A", ExportFormat::pdf, 2), "Messages with A 2.pdf");
    EXPECT_EQ(numbered("Messages with A", ExportFormat::csv, 3), "Messages with A 3.csv");
    // The final dot belongs to the title and is not taken for an extension.
    EXPECT_EQ(numbered("Messages with J.R.", ExportFormat::html, 2), "Messages with J.R. 2");
}

}  // namespace
}  // namespace quirewell
