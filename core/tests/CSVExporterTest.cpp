/*
 * Exports small threads built in memory to CSV and reads the result back to check it field by
 * field. The exported text goes through parse(), which takes off the byte-order mark, the quotes
 * and the CR LF line ends, so the tests compare plain values by row and column; row 0 holds the
 * titles and row n holds message n - 1. Several tests share the four messages of GroupThread,
 * whose times and names are fixed so that the expected cells can be written out. Field quoting and
 * date text are also tested directly, without a thread.
 */
#include "core/export/CSVExporter.h"

#include <gtest/gtest.h>

#include "core/export/AttachmentMedia.h"
#include "core/export/InternetDate.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

using Key = ExportText::Key;

// The default zone puts the March times used here five hours behind UTC, and "Sam" is the name
// expected wherever the owner of the messages sends, receives or reacts.
ExportOptions options(const std::string& locale, std::optional<ExportLanguage> language = std::nullopt,
                      const std::string& zone = "America/New_York") {
    ExportOptions o;
    o.localeID = locale;
    o.timeZoneID = zone;
    o.language = language;
    o.meName = "Sam";
    return o;
}

// Joins the titles in the exporter's own column order and with its own quoting, so a comparison
// with this row can't notice a wrong title or order by itself. The separator goes in before a
// title once the row has text, which relies on the first title not being empty.
std::string header(const ExportOptions& o, const std::string& separator) {
    const ExportText words = o.words();
    std::string row;
    for (const Key key : CSVExporter::columns) {
        if (!row.empty()) row += separator;
        CSVExporter::appendField(row, words.fill(key), separator);
    }
    return row + "\r\n";
}

// Splits the file after its byte-order mark into rows of fields, honouring quotes.
std::vector<std::vector<std::string>> parse(const std::string& file, char separator) {
    // This doesn't stop the parse: the loop starts at the fourth byte whether or not the mark is
    // there.
    EXPECT_EQ(file.substr(0, 3), "\xEF\xBB\xBF");
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 3; i < file.size(); ++i) {
        const char c = file[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one. The extra step over the second keeps
            // it from closing the field: "a""b" reads as a"b.
            if (c == '"' && i + 1 < file.size() && file[i + 1] == '"') rows.back().back() += file[++i];
            else if (c == '"') quoted = false;
            else rows.back().back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < file.size() && file[i + 1] == '\n') {
            // Steps over the LF, which would otherwise become the first character of the next row.
            // A CR or LF that isn't part of a pair falls through and stays in its field.
            ++i;
            rows.emplace_back(1);
        } else {
            rows.back().back() += c;
        }
    }
    // The last CR LF has already opened a new row with one empty field. That row is checked and
    // dropped, so the caller gets the title row and the message rows alone.
    EXPECT_EQ(rows.back(), std::vector<std::string>(1)) << "the last row ends with CR LF";
    rows.pop_back();
    return rows;
}

TEST(CSVExporter, EmptyThreadIsMarkHeaderAndLineEnd) {
    AttachmentMedia media;
    const MessageThread empty;
    struct Case {
        std::string locale;
        std::optional<ExportLanguage> language;
        std::string separator;
        std::string firstTitle;
    };
    // The separator comes from the locale and the titles from the language: fr_FR with Portuguese
    // gives a semicolon and "Data e hora". With no language set, de_DE still gets English titles.
    for (const Case& c : std::vector<Case>{{"en_US", std::nullopt, ",", "Date and time"},
                                           {"de_DE", std::nullopt, ";", "Date and time"},
                                           {"fr_FR", ExportLanguage::pt, ";", "Data e hora"},
                                           {"en_US", ExportLanguage::es, ",", "Fecha y hora"}}) {
        const ExportOptions o = options(c.locale, c.language);
        const std::string file = CSVExporter::exportThread(empty, o, media);
        EXPECT_EQ(file, "\xEF\xBB\xBF" + header(o, c.separator)) << c.locale;
        // Compares with a title written out here, since header() takes its titles from the same
        // words as the exporter.
        EXPECT_EQ(file.substr(3, c.firstTitle.size() + 1), c.firstTitle + c.separator) << c.locale;
        EXPECT_EQ(parse(file, c.separator[0]).at(0).size(), 16u);
    }
}

TEST(CSVExporter, FieldsAreQuotedOnlyWhenTheyMustBe) {
    struct Case {
        std::string field, separator, written;
    };
    // What needs quotes depends on the separator in use: a,b is quoted in a comma file and left
    // plain in a semicolon file. Quotes already in the text are each doubled, so the two before hi
    // become four, and the two after it become four plus the closing one.
    for (const Case& c : std::vector<Case>{{"a,b", ",", "\"a,b\""},
                                           {"a,b", ";", "a,b"},
                                           {"a;b", ";", "\"a;b\""},
                                           {"say \"\"hi\"\"", ";", "\"say \"\"\"\"hi\"\"\"\"\""},
                                           {"one\ntwo", ",", "\"one\ntwo\""},
                                           {"cr\r", ",", "\"cr\r\""},
                                           {"plain", ",", "plain"}}) {
        std::string row;
        CSVExporter::appendField(row, c.field, c.separator);
        EXPECT_EQ(row, c.written) << c.field;
    }
}

TEST(CSVExporter, InternetDatesInTheExportZone) {
    const Date date = Date::fromUnixMilliseconds(1709647387900);  // 2024-03-05 14:03:07.9 UTC
    struct Case {
        std::string zone, text;
    };
    // The fraction of a second is cut, not rounded: 7.9 seconds is written as 07. The offset can
    // carry the date over midnight: 14:03:07 plus 13:45 is 27:48:07, so Chatham shows 03:48:07 on
    // the 6th.
    for (const Case& c : std::vector<Case>{{"GMT", "2024-03-05T14:03:07Z"},
                                           {"America/New_York", "2024-03-05T09:03:07-05:00"},
                                           {"Asia/Kolkata", "2024-03-05T19:33:07+05:30"},
                                           {"Pacific/Chatham", "2024-03-06T03:48:07+13:45"},
                                           {"America/Mexico_City", "2024-03-05T08:03:07-06:00"},
                                           {"America/Nuuk", "2024-03-05T12:03:07-02:00"}})
        EXPECT_EQ(InternetDate::string(date, *TimeZone::named(c.zone)), c.text) << c.zone;
    // One millisecond before 1970 goes down to the second before. Cutting toward zero would give
    // 1970-01-01T00:00:00Z.
    EXPECT_EQ(InternetDate::string(Date::fromUnixMilliseconds(-1), *TimeZone::named("GMT")), "1969-12-31T23:59:59Z");
}

// The folder is a member because the first attachment refers to a file in it by path, so the
// fixture has to live until the export is done.
struct GroupThread {
    test::TempDir dir;
    MessageThread thread;
    Participant ana{"+15555550100", "Ana"};
    Participant bo{"bo@example.com", std::nullopt};

    GroupThread() {
        // The content matters: the checksum expected in RowsHoldTheMessageFacts is the SHA-256 of
        // these three bytes.
        test::writeFile(dir / "a.txt", "abc");
        thread.conversation.isGroup = true;
        thread.conversation.participants = {ana, bo};

        Message fromAna;
        fromAna.guid = "G-1";
        fromAna.date = Date::fromUnixMilliseconds(1709647387000);
        fromAna.sender = ana;
        fromAna.service = "iMessage";
        fromAna.text = "Hi, \"all\"\nsecond line";
        // One reaction from the owner, one from Bo and one with no known sender, which is written
        // with an empty name.
        fromAna.reactions = {Reaction{ReactionKind::love, "\u2764\uFE0F", true, std::nullopt, fromAna.date},
                             Reaction{ReactionKind::like, "\U0001F44D", false, bo, fromAna.date},
                             Reaction{ReactionKind::laugh, "\U0001F602", false, std::nullopt, fromAna.date}};
        fromAna.effect = "Confetti";
        fromAna.appKind = "Poll";

        Message mine;
        mine.guid = "G-2";
        // 14:04:07 UTC. The edit 30 seconds later and the unsending 90 seconds later give the
        // 09:04:37 and 09:05:37 expected in New York time.
        mine.date = fromAna.date.adding(60);
        mine.isFromMe = true;
        mine.service = "iMessage";
        mine.text = "ok";
        mine.editedAt = mine.date.adding(30);
        mine.editHistory = {EditVersion{"a", std::nullopt}, EditVersion{"b", std::nullopt}};
        mine.unsentAt = mine.date.adding(90);
        mine.replyToGUID = "G-1";
        // The second attachment has no path, so its checksum cell says that the file isn't on this
        // Mac.
        mine.attachments = {Attachment::make("A1", (dir / "a.txt").string(), "a.txt", {}, {}, 3, false, true),
                            Attachment::make("A2", std::nullopt, "gone.jpg", {}, {}, 9, false, false)};

        Message event;
        event.guid = "G-3";
        event.date = mine.date.adding(60);
        event.sender = bo;
        event.service = "iMessage";
        event.conversationEvent = ConversationEvent{ConversationEvent::Left{}, false, "bo@example.com", std::nullopt};

        Message fromBo;
        fromBo.guid = "G-4";
        fromBo.date = event.date;
        fromBo.sender = bo;
        fromBo.service = "SMS";
        fromBo.appKind = "Poll";
        // No reply context is stored for G-9, so this row's reply cell stays empty.
        fromBo.replyToGUID = "G-9";

        thread.messages = {fromAna, mine, event, fromBo};
        // The text differs on purpose from the message G-1 itself, without its quotes and second
        // line: the reply cell "Ana: Hi, all" can only come from this context.
        thread.replies["G-1"] = MessageThread::ReplyContext{false, "Ana", "Hi, all", false, fromAna.date};
    }
};

TEST(CSVExporter, RowsHoldTheMessageFacts) {
    GroupThread group;
    AttachmentMedia media;
    const ExportOptions o = options("en_US");
    const ExportText words = o.words();
    const auto rows = parse(CSVExporter::exportThread(group.thread, o, media), ',');
    // Stops the test here if a row is missing, as the lines below index rows and cells without a
    // check.
    ASSERT_EQ(rows.size(), 5u);
    for (const auto& row : rows) ASSERT_EQ(row.size(), 16u);
    const std::string boName = group.bo.displayName();

    const auto& ana = rows[1];
    EXPECT_EQ(ana[0], "2024-03-05T09:03:07-05:00");
    EXPECT_EQ(ana[1], "America/New_York");
    EXPECT_EQ(ana[2], "Ana");
    EXPECT_EQ(ana[3], "+15555550100");
    // The recipients are the people of the conversation other than the sender, with the owner
    // first: Ana's message goes to Sam and Bo, the owner's to Ana and Bo.
    EXPECT_EQ(ana[4], "Sam; " + boName);
    // The app kind follows the text in brackets. Bo's message has no text, so its cell holds the
    // brackets alone.
    EXPECT_EQ(ana[6], "Hi, \"all\"\nsecond line [Poll]");
    EXPECT_EQ(ana[9], "\u2764\uFE0F Sam; \U0001F44D " + boName + "; \U0001F602 ");
    EXPECT_EQ(ana[14], words.effect("Confetti"));
    EXPECT_EQ(ana[15], "G-1");

    const auto& mine = rows[2];
    EXPECT_EQ(mine[2], "Sam");
    EXPECT_EQ(mine[3], "");
    EXPECT_EQ(mine[4], "Ana; " + boName);
    EXPECT_EQ(mine[7], "a.txt; gone.jpg");
    // Checksums stand in the same order as the file names in the cell before, joined the same way.
    EXPECT_EQ(mine[8], "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad; not on this Mac");
    EXPECT_EQ(mine[10], "2024-03-05T09:04:37-05:00");
    EXPECT_EQ(mine[11], "a | b");
    EXPECT_EQ(mine[12], "2024-03-05T09:05:37-05:00");
    EXPECT_EQ(mine[13], "Ana: Hi, all");

    const auto& event = rows[3];
    EXPECT_EQ(event[2], boName);
    EXPECT_EQ(event[4], "");
    EXPECT_EQ(event[6], group.thread.messages[2].conversationEvent->text(words));

    const auto& bo = rows[4];
    EXPECT_EQ(bo[4], "Sam; Ana");
    EXPECT_EQ(bo[5], "SMS");
    EXPECT_EQ(bo[6], "[Poll]");
    EXPECT_EQ(bo[13], "") << "replied-to message outside the reply contexts";
}

// Outside text that a spreadsheet would run as a formula gets a leading
// apostrophe; ordinary text that merely starts with a sign stays as written.
TEST(CSVExporter, CellsThatReadAsFormulasAreMarked) {
    // The tab case shows that leading white space doesn't hide a formula.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"=HYPERLINK(\"http://x.example\",\"win\")", "'=HYPERLINK(\"http://x.example\",\"win\")"},
        {"=1+1", "'=1+1"},
        {"+SUM(A1:A2)", "'+SUM(A1:A2)"},
        {"-2+3!A1", "'-2+3!A1"},
        {"@cmd|' /c calc'!A0", "'@cmd|' /c calc'!A0"},
        {"\t=x(1)", "'\t=x(1)"},
        {"-5 tonight", "-5 tonight"},
        {"@Sam", "@Sam"},
        {"+1 555 0100", "+1 555 0100"},
        {"a=b", "a=b"},
    };
    MessageThread thread;
    // The sender's address reads as a formula too, so the handle column must carry the apostrophe
    // in each message row, whatever the text is.
    const Participant handle{"=1+1", std::nullopt};
    thread.conversation.participants = {handle};
    for (const auto& [text, written] : cases) {
        Message m;
        m.guid = "G";
        m.sender = handle;
        m.text = text;
        thread.messages.push_back(m);
    }
    AttachmentMedia media;
    const auto rows = parse(CSVExporter::exportThread(thread, options("en_US"), media), ',');
    ASSERT_EQ(rows.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(rows[i + 1][6], cases[i].second) << cases[i].first;
        EXPECT_EQ(rows[i + 1][3], "'=1+1");
    }
}

TEST(CSVExporter, WordsFollowTheLanguageAndSeparatorTheLocale) {
    GroupThread group;
    AttachmentMedia media;
    const auto rows =
        parse(CSVExporter::exportThread(group.thread, options("es_ES", ExportLanguage::es, "GMT"), media), ';');
    EXPECT_EQ(rows[0][0], "Fecha y hora");
    EXPECT_EQ(rows[1][0], "2024-03-05T14:03:07Z");
    EXPECT_EQ(rows[1][6], "Hi, \"all\"\nsecond line [Encuesta]");
    // Skips the 64 hex digits of the first file's checksum and the "; " after it.
    EXPECT_EQ(rows[2][8].substr(66), "no está en esta Mac");
}

// The expected values are taken from the machine's own zone, so the test doesn't depend on where
// it runs.
TEST(CSVExporter, UnknownZoneUsesTheCurrentOneAndNamesIt) {
    GroupThread group;
    AttachmentMedia media;
    const auto rows = parse(CSVExporter::exportThread(group.thread, options("en_US", {}, "Nowhere/Special"), media), ',');
    const TimeZone current = TimeZone::current();
    EXPECT_EQ(rows[1][1], current.identifier());
    EXPECT_EQ(rows[1][0], InternetDate::string(group.thread.messages[0].date, current));
}

}  // namespace
}  // namespace quirewell
