/*
 * Checks link parsing and whole rendered PDFs, the latter by searching their bytes and by running
 * command-line PDF tools over them. The parser is tested from a table of inputs. A sample page
 * drawn through Canvas is searched for its links, link rectangles and picture data, then saved to
 * a temporary folder for text extraction. A second PDF comes from the developer tool's pdf-probe
 * command, and its fonts, verification record and text are read back. Both PDFs are made twice and
 * must match byte for byte.
 */
#include <gtest/gtest.h>

#include <regex>

#include "core/media/Pictures.h"
#include "core/pdf/Canvas.h"
#include "core/pdf/LinkAddress.h"
#include "core/pdf/PdfAssembly.h"
#include "core/pdf/TextMeasure.h"
#include "core/pdf/VerificationRecord.h"
#include "core/render/PdfSurface.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

TEST(LinkAddress, AcceptsOnlyWebMailAndPhoneAddresses) {
    const struct {
        std::string text;
        std::optional<std::string> expected;
    } cases[] = {
        {"https://example.com/a?b=c#d", "https://example.com/a?b=c#d"},
        {"HTTP://Example.com", "http://Example.com"},
        {"mailto:ana@example.com", "mailto:ana@example.com"},
        {"tel:+15555550123", "tel:+15555550123"},
        {"https://example.com/it's\\here\"x", "https://example.com/it's%5Chere%22x"},
        {"https://exämple.com/ü", "https://ex%C3%A4mple.com/%C3%BC"},
        {"javascript:alert(1)", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"sms:+15555550123", "sms:+15555550123"},
        {"example.com", "http://example.com"},
        {"www.example.co.uk/a?b", "http://www.example.co.uk/a?b"},
        {"example", std::nullopt},
        {"example.c0m", std::nullopt},
        {"a..b.com", std::nullopt},
        {"ex ample.com", std::nullopt},
        {"https:example.com", std::nullopt},
        {"https://", std::nullopt},
        {"https://a b", std::nullopt},
        {"https://a\nb", std::nullopt},
        {"mailto:", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(LinkAddress::parse(c.text), c.expected) << c.text;
}

TextAttributes body() {
    return TextAttributes{Font::system(10), Ink::text, Styled::paragraph(TextAlignment::left, 1.5, 0), std::nullopt};
}

// One page: a text with three link runs (one not allowed), a text in a box
// one line high holding two lines, and a picture drawn twice.
std::string renderSample() {
    const Size page{300, 400};
    PdfDocument document(page);
    // The fixed date keeps the clock out of the file, so two renderings can be compared byte for
    // byte.
    document.setInfo({"Title", "Author", "Subject", "quirewell-verify:abc", "Creator", Date::fromUnixSeconds(1.7e9)});
    document.beginPage(page);
    Canvas canvas(document, page);

    AttributedText links("See ", body());
    TextAttributes link = body();
    link.link = "https://example.com/it's";
    links.append("one", link);
    links.append(" and ", body());
    // The same attributes object is changed between appends, so each run has to keep the address
    // it was given; the test looks for both.
    link.link = "mailto:a@example.com";
    links.append("two", link);
    link.link = "javascript:alert(1)";
    links.append(" three", link);
    const double h = TextMeasure::height(links, 200);
    canvas.text(links, Rect{20, 30, 200, h});

    const AttributedText twoLines("Visible line\nHidden line", body());
    // The box is 2 points shorter than one line, yet the first line must still be drawn and the
    // second left out.
    canvas.text(twoLines, Rect{20, 100, 200, TextMeasure::height(AttributedText("Visible line", body()), 200) - 2});

    std::vector<uint8_t> rgb(16 * 8 * 3, 200);
    const auto picture = Picture::fromJpeg(*Pictures::encodeJpeg(Bitmap::fromRgb(16, 8, rgb), 0.8));
    // Both boxes keep the picture's 2:1 shape, 64 by 32 and 32 by 16, and differ in size so that
    // sharing one copy of the data is really tested.
    canvas.image(*picture, Rect{20, 200, 64, 32}, 6);
    canvas.image(*picture, Rect{120, 200, 32, 16});
    canvas.fill(Rect{20, 300, 100, 40}, Ink::faint, 8);
    document.endPage();
    return PdfAssembly::bytes(document);
}

// The search moves on by one character, so overlapping matches count too: "aa" is found twice in
// "aaa".
size_t count(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

TEST(PageEngine, DrawsLinksFittingLinesAndPicturesOnce) {
    const std::string pdf = renderSample();
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(renderSample(), pdf);  // no clock, no randomness

    EXPECT_EQ(count(pdf, "/URI ("), 2u);
    EXPECT_NE(pdf.find("(https://example.com/it's)"), std::string::npos);
    EXPECT_NE(pdf.find("(mailto:a@example.com)"), std::string::npos);
    // Both links cover the whole text box made 2 points taller, in PDF space.
    const double h = TextMeasure::height(AttributedText("See one and two three", body()), 200);
    // PDF measures y upwards from the bottom of the page. The text box starts 30 below the top of
    // a 400 point page, so with h = 15 the lower edge is 400 - (30 + 15 + 2) = 353 and the upper
    // one 370.
    const std::regex rect(R"(/Rect \[ ([\d.]+) ([\d.]+) ([\d.]+) ([\d.]+) \])");
    size_t rects = 0;
    for (std::sregex_iterator it(pdf.begin(), pdf.end(), rect), end; it != end; ++it, ++rects) {
        EXPECT_DOUBLE_EQ(std::stod((*it)[1]), 20);
        EXPECT_DOUBLE_EQ(std::stod((*it)[2]), 400 - (30 + h + 2));
        EXPECT_DOUBLE_EQ(std::stod((*it)[4]) - std::stod((*it)[2]), h + 2);
    }
    // Without this count the loop would also pass if the pattern matched nothing.
    EXPECT_EQ(rects, 2u);
    // DCTDecode is the PDF filter for JPEG data, so one occurrence means that both drawings share
    // one embedded picture.
    EXPECT_EQ(count(pdf, "/DCTDecode"), 1u);

    test::TempDir dir;
    test::writeFile(dir / "sample.pdf", pdf);
    std::string text;
    ASSERT_EQ(test::runCommand("pdftotext " + test::shellQuote((dir / "sample.pdf").string()) + " -", &text), 0);
    EXPECT_NE(text.find("Visible line"), std::string::npos);
    EXPECT_EQ(text.find("Hidden line"), std::string::npos);  // not drawn, not merely clipped
}

TEST(PageEngine, ProbeUsesOnlyPinnedFacesAndCarriesItsRecord) {
    test::TempDir dir;
    const std::string a = (dir / "a.pdf").string(), b = (dir / "b.pdf").string();
    for (const auto& out : {a, b})
        ASSERT_EQ(test::runCommand(test::shellQuote(test::devTool().string()) + " pdf-probe --out " + test::shellQuote(out)), 0);
    EXPECT_EQ(test::readFile(a), test::readFile(b));

    std::string fonts;
    ASSERT_EQ(test::runCommand("pdffonts " + test::shellQuote(a), &fonts), 0);
    // Besides the pinned faces, the unnamed Type 3 font whose invisible glyphs carry the emoji's text.
    const std::regex pinned(
        R"(^([A-Z]{6}\+(Inter|NotoSerif|NotoSans|JetBrainsMono|NotoColorEmoji)[-A-Za-z0-9]*|\[none\]\s+Type 3)\s)");
    std::istringstream lines(fonts);
    std::string line;
    int faces = 0;
    for (int n = 0; std::getline(lines, line); ++n) {
        if (n < 2 || line.empty()) continue;  // the header
        // Six capitals and a plus sign mark an embedded subset, as in ABCDEF+Inter-Regular. A
        // system font that slipped in under another name fails here and is printed.
        EXPECT_TRUE(std::regex_search(line, pinned)) << line;
        ++faces;
    }
    EXPECT_GE(faces, 5);

    std::string info;
    ASSERT_EQ(test::runCommand("pdfinfo " + test::shellQuote(a), &info), 0);
    // The decoder gets the complete pdfinfo output and has to find the record among the other
    // lines.
    const auto record = VerificationRecord::decode(info);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->pages, 3);

    std::string text;
    ASSERT_EQ(test::runCommand("pdftotext " + test::shellQuote(a) + " -", &text), 0);
    EXPECT_NE(text.find("Sentence 40 of a long message"), std::string::npos);
    // This looks at the whole output, so probe text that itself ended a line in a hyphen would
    // fail as well.
    EXPECT_EQ(text.find("-\n"), std::string::npos);  // no hyphen inserted at a line end
}

}  // namespace
}  // namespace quirewell
