/*
 * Checks AttributedBody against archives in the typedstream format, both sample files from the
 * shared data folder and bytes built in the tests. Built archives come either from Body, which
 * drives a TypedStreamWriter in a fixed order (root object, text, then runs with their
 * dictionaries), or from AttributedBodyWriter, whose output is read back. The parsed runs go
 * through describe, so an expected result is one short string. Locations and lengths in those
 * strings count UTF-16 units, while the string length inside the archive counts bytes.
 */
#include "core/store/AttributedBody.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/base/Utf8.h"
#include "core/store/TypedStream.h"
#include "fixtures/AttributedBodyWriter.h"
#include "fixtures/TypedStreamWriter.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

using Run = AttributedBody::Run;

// Runs as "location+length pN f link=… mention=…", comma separated.
std::string describe(const std::vector<Run>& runs) {
    // Optional fields are printed only when set, so a missing p, link or mention in an expected
    // string asserts that the field is empty. An attachment shows as a bare f, which is why GUIDs
    // are compared separately through attachmentGUIDs.
    std::string out;
    for (const Run& run : runs) {
        if (!out.empty()) out += ", ";
        out += std::to_string(run.location) + "+" + std::to_string(run.length);
        if (run.partIndex) out += " p" + std::to_string(*run.partIndex);
        if (run.attachmentGUID) out += " f";
        if (run.link) out += " link=" + *run.link;
        if (run.mention) out += " mention=" + *run.mention;
    }
    return out;
}

// Lengths show the UTF-16 rule: the ten letters of WeirdText lie outside the basic plane and take
// two units each, so with the space the run is 10 * 2 + 1 = 21 long. TextStyles keeps nine runs
// although they print alike, because neighbouring runs are not merged.
TEST(AttributedBody, RealSamplesReadToTheirTextAndRuns) {
    QUIREWELL_REQUIRE_SHARED_DATA("typedstream");
    struct Case {
        const char* file;
        std::string text;
        std::string runs;
    } cases[] = {
        {"AppMessage", "\uFFFC", "0+1 p0 f"},
        {"Arabic", "\u0623\u0647\u0644\u0627\u064B \u0628\u0627\u0644\u0639\u0627\u0644\u0645", "0+13 p0"},
        {"Attachment", "\uFFFCThis is how the notes look to me fyi, in case it helps make sense of anything",
         "0+1 p0 f, 1+77 p1"},
        {"AttributedBodyTextOnly", "Noter test", "0+10 p0"},
        {"AttributedBodyTextOnly2", "Test 3", "0+6 p0"},
        {"Blank", "", ""},
        {"EditedWithFormatting", "Test", "0+4 p0"},
        {"Mention", "Test Dad ", "0+5 p0, 5+3 p0 mention=+15558675309, 8+1 p0"},
        {"MultiPart", "\uFFFCtest 1\uFFFCtest 2 \uFFFCtest 3", "0+1 p0 f, 1+6 p1, 7+1 p2 f, 8+7 p3, 15+1 p4 f, 16+6 p5"},
        {"TextStyles", "Bold underline italic strikethrough all four",
         "0+4 p0, 4+1 p0, 5+9 p0, 14+1 p0, 15+6 p0, 21+1 p0, 22+13 p0, 35+5 p0, 40+4 p0"},
        {"Transcription", "\uFFFC", "0+1 p0 f"},
        {"URL", "https://github.com/ReagentX/Logria", "0+34 p0 link=https://github.com/ReagentX/Logria"},
        {"WeirdText", "\U0001D58D\U0001D58A\U0001D591\U0001D591\U0001D594 \U0001D59C\U0001D594\U0001D597\U0001D591\U0001D589",
         "0+21 p0"},
    };
    for (const Case& c : cases) {
        const auto body = AttributedBody::fromData(test::readFile(*sharedDataDir_ / c.file));
        ASSERT_TRUE(body) << c.file;
        EXPECT_EQ(body->text, c.text) << c.file;
        EXPECT_EQ(describe(body->runs), c.runs) << c.file;
    }
    const auto longMessage = AttributedBody::fromData(test::readFile(*sharedDataDir_ / "LongMessage"));
    ASSERT_TRUE(longMessage);
    // With position 0, rfind can match at the start alone, so this is a prefix test.
    EXPECT_EQ(longMessage->text.rfind("Sed nibh velit, sodales et facilisis ut, sodales id libero.", 0), 0u);
    EXPECT_EQ(Utf8::utf16Length(longMessage->text), 2359u);
    EXPECT_EQ(describe(longMessage->runs), "0+2359 p0");
    // These two files must be refused as a whole; a body holding just the part that could be read
    // would fail here.
    EXPECT_FALSE(AttributedBody::fromData(test::readFile(*sharedDataDir_ / "ExtraData")));
    EXPECT_FALSE(AttributedBody::fromData(test::readFile(*sharedDataDir_ / "HugeWithRefs")));
}

TEST(AttributedBody, DevToolPrintsBodiesAndSummaries) {
    QUIREWELL_REQUIRE_SHARED_DATA("");
    // Error output is joined to standard output so that the reason printed on a failure can be
    // compared like a result. Both paths are quoted because they may contain spaces.
    const auto run = [](const std::string& command, const std::filesystem::path& file, std::string* out) {
        return test::runCommand(test::shellQuote(test::devTool().string()) + " " + command + " " +
                                    test::shellQuote(file.string()) + " 2>&1",
                                out);
    };
    std::string out;
    EXPECT_EQ(run("body", *sharedDataDir_ / "typedstream" / "Mention", &out), 0);
    EXPECT_EQ(out, "{\"text\":\"Test Dad \",\"runs\":[{\"location\":0,\"length\":5,\"part\":0},"
                   "{\"location\":5,\"length\":3,\"part\":0,\"mention\":\"+15558675309\"},"
                   "{\"location\":8,\"length\":1,\"part\":0}]}\n");
    // A body that cannot be read gives exit status 1 and a bare reason instead of a JSON line.
    EXPECT_EQ(run("body", *sharedDataDir_ / "typedstream" / "ExtraData", &out), 1);
    EXPECT_EQ(out, "truncated\n");
    EXPECT_EQ(run("summary", *sharedDataDir_ / "summary-info" / "Deleted.plist", &out), 0);
    EXPECT_EQ(out, "{\"versions\":[],\"unsent\":[0]}\n");
}

// Hand-built bodies for the reader's rules.
class Body {
public:
    // Opens the root object and writes the text as its first value. The object stays open so that
    // run and dictionary calls can add to it until read closes it.
    explicit Body(std::string_view text, std::initializer_list<std::string_view> rootClass =
                                             {"NSMutableAttributedString", "NSAttributedString", "NSObject"}) {
        w_.group("@");
        w_.beginObject(rootClass);
        w_.group("@");
        string(text);
    }
    // Writes a run as a number and a length. A number used for the first time is normally followed
    // by a dictionary with its attributes; a later run with the same number is written alone and
    // takes them over. No location is stored, since the reader gets it by adding up the lengths.
    Body& run(int64_t number, int64_t length) {
        w_.group("iI");
        w_.integer(number);
        w_.integer(length);
        return *this;
    }
    // A dictionary group; each entry writes its key, then its value object.
    Body& dictionary(std::initializer_list<std::pair<std::string_view, std::function<void(Body&)>>> entries) {
        // The count of pairs goes ahead of the pairs. Values are callbacks because each may be a
        // different kind of object, and it has to be written to this same stream right after its
        // key.
        w_.group("@");
        w_.beginObject({"NSDictionary", "NSObject"});
        w_.group("i");
        w_.integer(static_cast<int64_t>(entries.size()));
        for (const auto& [key, value] : entries) {
            w_.group("@");
            string(key);
            w_.group("@");
            value(*this);
        }
        w_.endObject();
        return *this;
    }
    // The integer is the size in bytes, not characters, and has to match the raw bytes that follow
    // it.
    void string(std::string_view text) {
        w_.beginObject({"NSString", "NSObject"});
        w_.group("+");
        w_.integer(static_cast<int64_t>(text.size()));
        w_.raw(text);
        w_.endObject();
    }
    // The type code heads the value group and also picks the encoding: "d" writes a real, any
    // other code writes the value cast to an integer.
    void number(std::string_view type, double value) {
        w_.beginObject({"NSNumber", "NSValue", "NSObject"});
        w_.group("i");
        w_.integer(0);
        w_.group(type);
        if (type == "d") w_.real(value);
        else w_.integer(static_cast<int64_t>(value));
        w_.endObject();
    }
    void url(std::string_view text) {
        w_.beginObject({"NSURL", "NSObject"});
        w_.group("@");
        string(text);
        w_.endObject();
    }
    // Ends the chain: it closes the root object left open by the constructor, then parses the
    // finished bytes.
    std::optional<AttributedBody> read() {
        w_.endObject();
        return AttributedBody::fromData(w_.finish());
    }

private:
    TypedStreamWriter w_;
};

// The value is written later, when dictionary calls the lambda. The lambda copies n but holds only
// a view of type, so the characters behind type must live until then, as string literals do.
auto part(double n, std::string_view type = "q") {
    return std::pair<std::string_view, std::function<void(Body&)>>{
        "__kIMMessagePartAttributeName", [=](Body& b) { b.number(type, n); }};
}
// As with part, the lambda keeps a view of g, not a copy of its characters.
auto guid(std::string_view g) {
    return std::pair<std::string_view, std::function<void(Body&)>>{"__kIMFileTransferGUIDAttributeName",
                                                                    [=](Body& b) { b.string(g); }};
}

// The lengths 1, 2, 1 and 1 put the next run at location 5. Number 3 never gets a dictionary, so
// its run 4+1 has no fields. The length -1 yields no run and does not move the location, so the
// last run still starts at 5.
TEST(AttributedBody, RunsReuseNumberedDictionaries) {
    auto body = Body("abcdefgh")
                    .run(1, 1).dictionary({part(0), guid("A")})
                    .run(2, 2).dictionary({part(1)})
                    .run(1, 1)
                    .run(3, 1)
                    .run(2, -1)
                    .run(2, 3)
                    .read();
    ASSERT_TRUE(body);
    EXPECT_EQ(describe(body->runs), "0+1 p0 f, 1+2 p1, 3+1 p0 f, 4+1, 5+3 p1");
}

// A value of the wrong kind costs the field, not the run. A double is refused as a part index even
// when it is exactly 1.0, and a number is refused as a mention, while a link may be a URL object
// or a plain string. The four runs cover 4 of the text's 7 units, and the rest gets no run.
TEST(AttributedBody, AttributeValuesOfTheWrongKindLeaveFieldsEmpty) {
    auto body = Body("x y z w")
                    .run(1, 1).dictionary({part(1.0, "d")})
                    .run(2, 1).dictionary({part(1)})
                    .run(3, 1).dictionary({{"__kIMLinkAttributeName", [](Body& b) { b.url("https://a.example"); }}})
                    .run(4, 1).dictionary({{"__kIMLinkAttributeName", [](Body& b) { b.string("plain"); }},
                                           {"__kIMMentionConfirmedMention", [](Body& b) { b.number("q", 5); }}})
                    .read();
    ASSERT_TRUE(body);
    EXPECT_EQ(describe(body->runs), "0+1, 1+1 p1, 2+1 link=https://a.example, 3+1 link=plain");
}

TEST(AttributedBody, RootsThatAreNotAttributedStrings) {
    EXPECT_FALSE(AttributedBody::fromData(""));
    EXPECT_FALSE(AttributedBody::fromData("not an archive"));
    // This archive is well formed, but its root is a string, which is not enough to make a body.
    TypedStreamWriter plainString;
    plainString.group("@");
    plainString.beginObject({"NSString", "NSObject"});
    plainString.group("+");
    plainString.integer(2);
    plainString.raw("Hi");
    plainString.endObject();
    EXPECT_FALSE(AttributedBody::fromData(plainString.finish()));

    // The root class is right here, but a number in the place of the text makes the whole body
    // unreadable.
    TypedStreamWriter numberFirst;
    numberFirst.group("@");
    numberFirst.beginObject({"NSAttributedString", "NSObject"});
    numberFirst.group("@");
    numberFirst.beginObject({"NSNumber", "NSValue", "NSObject"});
    numberFirst.endObject();
    numberFirst.endObject();
    EXPECT_FALSE(AttributedBody::fromData(numberFirst.finish()));

    // An object of an unknown class in the same place is accepted, and its class name in angle
    // brackets becomes the text.
    TypedStreamWriter unknownFirst;
    unknownFirst.group("@");
    unknownFirst.beginObject({"NSAttributedString", "NSObject"});
    unknownFirst.group("@");
    unknownFirst.beginObject({"Gadget", "NSObject"});
    unknownFirst.endObject();
    unknownFirst.endObject();
    const auto body = AttributedBody::fromData(unknownFirst.finish());
    ASSERT_TRUE(body);
    EXPECT_EQ(body->text, "<Gadget>");

    // Text without runs is a valid body, not a failure.
    const auto noRuns = Body("Hi").read();
    ASSERT_TRUE(noRuns);
    EXPECT_EQ(noRuns->text, "Hi");
    EXPECT_TRUE(noRuns->runs.empty());
    EXPECT_EQ(noRuns->plainText(), "Hi");
}

// Doubles convert when they fit: -2.5 gives -3, not the -2 of a plain cast. 9.3e18 is above the
// int64 limit of about 9.22e18, so it has no integer value, and neither do NaN and null.
TEST(AttributedBody, RunNumbersFollowTheIntegerRule) {
    using V = TypedStream::Value;
    EXPECT_EQ(V::makeDouble(2.0).intValue(), 2);
    EXPECT_EQ(V::makeDouble(-2.5).intValue(), -3);
    EXPECT_EQ(V::makeDouble(9.3e18).intValue(), std::nullopt);
    EXPECT_EQ(V::makeDouble(std::nan("")).intValue(), std::nullopt);
    EXPECT_EQ(V::makeNull().intValue(), std::nullopt);
}

// The first run ends exactly at INT64_MAX and is kept, though the text is one unit long, so
// lengths are not cut to the text. The next run would end past that limit; it and the run after it
// are dropped, and the body itself stays valid.
TEST(AttributedBody, RunLocationsThatWouldOverflowEndTheRuns) {
    auto body = Body("x").run(1, INT64_MAX).dictionary({part(0)}).run(1, 1).run(1, 1).read();
    ASSERT_TRUE(body);
    EXPECT_EQ(describe(body->runs), "0+9223372036854775807 p0");
}

// GUIDs come back in run order with repeats kept, and runs without one are skipped. plainText
// drops attachment markers and trims Unicode white space at both ends, such as the no-break and
// ideographic spaces.
TEST(AttributedBody, AttachmentGUIDsAndPlainText) {
    AttributedBody body{"", {{0, 1, 1, "A"}, {1, 1, 0, std::nullopt}, {2, 1, 2, "B"}, {3, 1, 3, "A"}}};
    EXPECT_EQ(body.attachmentGUIDs(), (std::vector<std::string>{"A", "B", "A"}));
    struct Case {
        std::string text;
        std::string plain;
    } cases[] = {
        {"\uFFFC\uFFFC word\n", "word"},
        {"\uFFFC", ""},
        {"\uFFFC \uFFFC", ""},
        {"\u00A0\u3000 two words\u2029\u0085\t", "two words"},
        {"a\uFFFC\u0301b", "a\uFFFC\u0301b"},  // a marker joined by a combining mark stays
        {"\u200Bx", "\u200Bx"},                // a zero-width space is not white space
    };
    for (const Case& c : cases) EXPECT_EQ(AttributedBody::plainText(c.text), c.plain) << c.text;
}

TEST(AttributedBodyWriter, TwoLettersGiveTheReferenceLayout) {
    // Zero bytes are added through std::string with an explicit length, because appending a plain
    // literal stops at its first zero. The header is 1 + 1 + 11 + 1 = 14 bytes.
    const std::string expected =
        std::string("\x04\x0bstreamtyped\x00", 14) + "\x84\x01@\x84\x84\x84\x12NSAttributedString" + std::string("\x00", 1) +
        "\x84\x84\x08NSObject" + std::string("\x00", 1) + "\x85\x92\x84\x84\x84\x08NSString" + std::string("\x00", 1) +
        "\x94\x84\x01+\x02Hi\x86\x84\x02iI\x01\x02\x92\x84\x84\x84\x0cNSDictionary" + std::string("\x00", 1) +
        "\x94\x84\x01i\x01\x92\x84\x96\x96\x1d__kIMMessagePartAttributeName\x86\x92\x84\x84\x84\x08NSNumber" +
        std::string("\x00", 1) + "\x84\x84\x07NSValue" + std::string("\x00", 1) +
        "\x94\x99" + std::string("\x00", 1) + "\x99" + std::string("\x00", 1) + "\x86\x86\x86";
    // Checked first, so that a zero byte lost while joining the literals shows up as a mistake in
    // the expected value and not in the writer.
    ASSERT_EQ(expected.size(), 172u);
    EXPECT_EQ(AttributedBodyWriter::archive("Hi"), expected);
}

// GUIDs are handed to markers in order: the spare "C" is ignored, and a marker without a GUID
// stays inside the text run. Attachments get parts from 1 up, while text is part 0. A link marks
// the first occurrence of its words, so the second x.org stays plain, and a link with an invalid
// URL or absent words is ignored. In the emoji case the first link starts at 2 + 1 = 3. Links may
// be given in any order, as the last case shows.
TEST(AttributedBodyWriter, ArchivesReadBackToTheSameTextAndRuns) {
    using Links = AttributedBodyWriter::Links;
    struct Case {
        std::string text;
        std::vector<std::string> guids;
        Links links;
        std::string runs;
    } cases[] = {
        {"", {}, {}, ""},
        {"plain words", {}, {}, "0+11 p0"},
        {"\uFFFC\uFFFC see you", {"A", "B", "C"}, {}, "0+1 p1 f, 1+1 p2 f, 2+8 p0"},
        {"a\uFFFCb", {}, {}, "0+3 p0"},
        {"go to example.com now", {}, {{"example.com", "https://example.com"}},
         "0+6 p0, 6+11 p0 link=https://example.com, 17+4 p0"},
        {"no link here", {}, {{"absent", "https://example.com"}, {"link", "not a url"}}, "0+12 p0"},
        {"\U0001F600 x.org \U0001F600 x.org", {}, {{"x.org", "http://x.org"}},
         "0+3 p0, 3+5 p0 link=http://x.org, 8+9 p0"},
        {"\uFFFCsee x.io", {"G"}, {{"x.io", "x.io"}, {"see", "https://s.example/%7E"}},
         "0+1 p1 f, 1+3 p0 link=https://s.example/%7E, 4+1 p0, 5+4 p0 link=x.io"},
    };
    for (const Case& c : cases) {
        const auto body = AttributedBody::fromData(AttributedBodyWriter::archive(c.text, c.guids, c.links));
        ASSERT_TRUE(body) << c.text;
        EXPECT_EQ(body->text, c.text);
        EXPECT_EQ(describe(body->runs), c.runs) << c.text;
    }
    // The runs above show just that a GUID is present, so its value and order are compared here.
    const auto withGUIDs = AttributedBody::fromData(AttributedBodyWriter::archive("\uFFFC\uFFFC", {"A", "B"}));
    ASSERT_TRUE(withGUIDs);
    EXPECT_EQ(withGUIDs->attachmentGUIDs(), (std::vector<std::string>{"A", "B"}));
}

// Relative references such as "x.io" count as valid. A percent sign needs two hex digits after it,
// a second # is refused, a scheme cannot start with a digit, and spaces and non-ASCII letters have
// to be escaped.
TEST(AttributedBodyWriter, URLValidity) {
    for (const char* good : {"https://example.com/a?b=c#d", "mailto:a@b.example", "x.io", "/path", "a%20b"})
        EXPECT_TRUE(AttributedBodyWriter::isValidURL(good)) << good;
    for (const char* bad : {"", "not a url", "https://ex ample.com", "1http://x", "a%2", "a#b#c", "caf\u00E9.fr"})
        EXPECT_FALSE(AttributedBodyWriter::isValidURL(bad)) << bad;
}

}  // namespace
}  // namespace quirewell
