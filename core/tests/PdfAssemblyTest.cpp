/*
 * Tests the assembly of finished PDFs from drawn documents, checking the results with strict
 * readers, mutool and text extraction. One document can be turned into bytes directly, or closed
 * parts can be added in order to an assembly that writes to a sink and is ended by finish() with
 * the document information. Pages may also be added as overlaid and get their overlays from later
 * parts. The failure tests cover an unclosed document, a sink that throws, and missing or surplus
 * overlays.
 */
#include "core/pdf/PdfAssembly.h"

#include <gtest/gtest.h>

#include "core/graphics/Ink.h"
#include "core/graphics/Picture.h"
#include "core/pdf/Canvas.h"
#include "core/render/PdfSurface.h"
#include "core/tests/support/StrictReaders.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

// Two pages, each with a link, one picture drawn twice on the first, and an
// outline entry on each: what cairo alone writes damaged.
std::string linkedDocument(const std::string& language) {
    const Size page{300, 400};
    PdfDocument document(page);
    PdfDocument::Info info{"Title", "Author", "Subject", "keywords", "Creator", Date::fromUnixSeconds(1.7e9)};
    info.language = language;
    document.setInfo(info);
    // Two by two pixels at three bytes each make the 12 bytes.
    const auto picture = Picture::fromRgb(2, 2, std::vector<uint8_t>(12, 90));
    for (int i = 0; i < 2; ++i) {
        document.beginPage(page);
        document.outlineEntry(i == 0 ? "Março de 2026" : "April 2026", 50);
        document.fill(Rect{0, 0, 300, 400}, Ink::white, 0);
        // The parentheses are deliberate: they delimit strings in PDF, so the address must be
        // escaped when it is written.
        document.link("https://example.com/(" + std::to_string(i) + ")", Rect{10, 20, 100, 30});
        if (i == 0) {
            document.picture(*picture, Rect{10, 100, 40, 40}, 0);
            document.picture(*picture, Rect{60, 100, 40, 40}, 0);
        }
        document.endPage();
    }
    return PdfAssembly::bytes(document);
}

// Call this between beginPage() and endPage(). The canvas is temporary and assumes the 300 by 400
// page used throughout these tests.
void drawWords(PdfDocument& document, const std::string& words, const Rect& area) {
    const TextAttributes body{Font::system(10), Ink::text, Styled::paragraph(TextAlignment::left, 1.2, 0),
                              std::nullopt};
    Canvas(document, Size{300, 400}).text(AttributedText(words, body), area);
}

// The exit status is not looked at and error messages are dropped, so callers judge by the
// returned text alone. The second argument reaches the shell as written and has to be a plain
// object path.
std::string show(const std::filesystem::path& pdf, const std::string& what) {
    std::string shown;
    test::runCommand("mutool show " + test::shellQuote(pdf.string()) + " " + what + " 2>/dev/null", &shown);
    return shown;
}

TEST(PdfAssembly, LinksOutlineAndLanguageInAFileStrictReadersTake) {
    test::TempDir dir;
    const std::string pdf = linkedDocument("pt");
    ASSERT_FALSE(pdf.empty());
    // Drawing and assembling again must give the same bytes.
    EXPECT_EQ(linkedDocument("pt"), pdf);
    const auto path = dir / "linked.pdf";
    test::writeFile(path, pdf);
    EXPECT_EQ(test::strictReaderComplaints(path), "");

    // Each entry opens its page 50 points below the top.
    EXPECT_EQ(show(path, "outline"),
              "|\t\"Março de 2026\"\t#page=1&zoom=nan,nan,50\n|\t\"April 2026\"\t#page=2&zoom=nan,nan,50\n");
    EXPECT_NE(show(path, "trailer/Root/Lang").find("(pt)"), std::string::npos);
    for (const std::string page : {"1", "2"}) {
        const std::string annotation = show(path, "pages/" + page + "/Annots/1");
        // Pages count from 1 and the addresses from 0, so page 2 carries example.com/(1), with
        // each parenthesis behind a backslash.
        EXPECT_NE(annotation.find("/URI (https://example.com/\\(" + std::to_string(std::stoi(page) - 1) + "\\))"),
                  std::string::npos)
            << annotation;
        // The link was placed at x 10, y 20 from the top, 100 wide and 30 high. Measured from the
        // bottom of a 400 point page, that runs from 350 to 380.
        EXPECT_NE(annotation.find("/Rect [ 10 350 110 380 ]"), std::string::npos) << annotation;
    }
    // Without a language the catalog names none; nothing else changes.
    const auto plain = dir / "plain.pdf";
    test::writeFile(plain, linkedDocument(""));
    EXPECT_EQ(show(plain, "trailer/Root/Lang").find("(pt)"), std::string::npos);
    EXPECT_EQ(test::strictReaderComplaints(plain), "");
}

TEST(PdfAssembly, WhatIsNoPdfFailsAndWritesNothing) {
    // A document never closed, and a drawn file that is no PDF or a damaged one.
    size_t written = 0;
    // Counting the bytes shows that the refusal comes before any output, not after half a file.
    const PdfAssembly::Sink counting = [&](const char*, size_t size) { written += size; };
    PdfDocument open(Size{100, 100});
    open.beginPage(Size{100, 100});
    EXPECT_THROW(PdfAssembly(counting).add(open), PdfAssembly::Failure);
    EXPECT_EQ(written, 0u);

    // A sink that fails ends the assembly with its failure.
    PdfDocument document(Size{100, 100});
    document.beginPage(Size{100, 100});
    document.fill(Rect{0, 0, 10, 10}, Ink::text, 0);
    // A plain try block is used because the message matters too: the sink's own words must survive
    // in the error that reaches the caller.
    try {
        PdfAssembly::write(document, [](const char*, size_t) { throw std::runtime_error("disk full"); });
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("disk full"), std::string::npos) << error.what();
    }
}

// Documents drawn apart and assembled in order read as one: pages, words,
// links and outline in order, one font subset per part.
TEST(PdfAssembly, PartsDrawnApartMakeOneDocument) {
    test::TempDir dir;
    const Size page{300, 400};
    // Takes a page index from 0 and draws two pages, so 0, 2 and 4 give pages 1 to 6.
    auto part = [&](int first) {
        auto document = std::make_unique<PdfDocument>(page);
        for (int i = first; i < first + 2; ++i) {
            document->beginPage(page);
            drawWords(*document, "page" + std::to_string(i + 1), Rect{20, 20, 200, 30});
            document->link("https://example.com/" + std::to_string(i + 1), Rect{10, 20, 100, 30});
            // Odd indexes are the second page of each part, so the outline entries are 2, 4 and 6.
            if (i % 2 == 1) document->outlineEntry("Entry " + std::to_string(i + 1), 100);
            document->endPage();
        }
        // A part has to be closed before it is added. EXPECT is needed here because gtest's ASSERT
        // macros can't be used in a function that returns a value.
        EXPECT_TRUE(document->close()) << document->problem();
        return document;
    };
    auto assemble = [&] {
        std::string pdf;
        PdfAssembly assembly([&pdf](const char* data, size_t size) { pdf.append(data, size); });
        // Each part is destroyed as soon as its add() returns, so the assembly can't depend on it
        // later.
        for (int first : {0, 2, 4}) assembly.add(*part(first));
        PdfDocument::Info info{"Três partes", "Author", "Subject", "quirewell-verify:abc", "Creator",
                               Date::fromUnixSeconds(1.7e9)};
        info.language = "es";
        assembly.finish(info);
        // The assembly's own byte count must agree with what the sink received.
        EXPECT_EQ(assembly.bytes(), pdf.size());
        return pdf;
    };
    const std::string pdf = assemble();
    EXPECT_EQ(assemble(), pdf);
    const auto path = dir / "parts.pdf";
    test::writeFile(path, pdf);
    EXPECT_EQ(test::strictReaderComplaints(path), "");
    std::string words = test::pdfText(path, "-layout");
    for (int i = 1; i <= 6; ++i) {
        const std::string word = "page" + std::to_string(i);
        ASSERT_NE(words.find(word), std::string::npos) << words;
        // Cutting the text at each word found makes the next search start there, which proves the
        // order and not just the presence of the words.
        words = words.substr(words.find(word));
        EXPECT_NE(show(path, "pages/" + std::to_string(i) + "/Annots/1/A/URI").find("example.com/" +
                                                                                      std::to_string(i)),
                  std::string::npos);
    }
    // Page numbers in the outline must be shifted by the parts before: entry 4 sits on the second
    // page of the second part and opens page 4.
    EXPECT_EQ(show(path, "outline"), "|\t\"Entry 2\"\t#page=2&zoom=nan,nan,100\n|\t\"Entry 4\"\t#page=4&zoom=nan,nan,"
                                     "100\n|\t\"Entry 6\"\t#page=6&zoom=nan,nan,100\n");
    std::string info;
    test::runCommand("pdfinfo " + test::shellQuote(path.string()), &info);
    EXPECT_NE(info.find("Três partes"), std::string::npos) << info;
    EXPECT_NE(info.find("quirewell-verify:abc"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           6"), std::string::npos) << info;
}

// Pages written before what they show last is known: overlays drawn
// afterwards, in parts of their own, lie over the pages in order, each in the
// page's own space, and the pages keep their pictures and links.
TEST(PdfAssembly, OverlaysDrawnLaterLieOverTheirPagesInOrder) {
    test::TempDir dir;
    const Size page{300, 400};
    const auto picture = Picture::fromRgb(2, 2, std::vector<uint8_t>(12, 90));
    auto pages = [&](int first, int count) {
        auto document = std::make_unique<PdfDocument>(page);
        for (int i = first; i < first + count; ++i) {
            document->beginPage(page);
            drawWords(*document, "page" + std::to_string(i + 1), Rect{20, 20, 200, 30});
            // Only page 2 has a picture, so that one page must hold both its own picture and the
            // overlay added later.
            if (i == 1) document->picture(*picture, Rect{10, 100, 40, 40}, 0);
            document->link("https://example.com/" + std::to_string(i + 1), Rect{10, 20, 100, 30});
            document->endPage();
        }
        EXPECT_TRUE(document->close()) << document->problem();
        return document;
    };
    auto overlays = [&](int first, int count) {
        auto document = std::make_unique<PdfDocument>(page);
        for (int i = first; i < first + count; ++i) {
            document->beginPage(page);
            // Drawn 340 points down, well below the page's own words at 20, so extracted text
            // shows whether the overlay kept its place.
            drawWords(*document, "over" + std::to_string(i + 1), Rect{20, 340, 200, 30});
            document->endPage();
        }
        EXPECT_TRUE(document->close()) << document->problem();
        return document;
    };
    std::string pdf;
    PdfAssembly assembly([&pdf](const char* data, size_t size) { pdf.append(data, size); });
    assembly.add(*pages(0, 2), PdfAssembly::Layer::overlaid);
    assembly.add(*pages(2, 1), PdfAssembly::Layer::overlaid);
    // Overlays follow the pages in page order, but their parts may be cut differently: here pages
    // come as 2 + 1 and overlays as 1 + 2.
    assembly.add(*overlays(0, 1), PdfAssembly::Layer::overlays);
    const PdfDocument::Info info{"Title", "Author", "Subject", "keywords", "Creator", Date::fromUnixSeconds(1.7e9)};
    EXPECT_THROW(assembly.finish(info), PdfAssembly::Failure) << "two pages still lack their overlays";
    // The refused finish() leaves the assembly usable: it still takes the two overlays it lacked.
    // All three pages are then covered, so a fourth overlay has no page to lie on.
    assembly.add(*overlays(1, 2), PdfAssembly::Layer::overlays);
    EXPECT_THROW(assembly.add(*overlays(3, 1), PdfAssembly::Layer::overlays), PdfAssembly::Failure)
        << "an overlay beyond the pages";

    PdfAssembly complete([&pdf](const char* data, size_t size) { pdf.append(data, size); });
    // Both sinks append to the same string, so what the first assembly wrote must go before the
    // pages of the complete one come in.
    pdf.clear();
    complete.add(*pages(0, 2), PdfAssembly::Layer::overlaid);
    complete.add(*pages(2, 1), PdfAssembly::Layer::overlaid);
    complete.add(*overlays(0, 1), PdfAssembly::Layer::overlays);
    complete.add(*overlays(1, 2), PdfAssembly::Layer::overlays);
    complete.finish(info);
    const auto path = dir / "overlaid.pdf";
    test::writeFile(path, pdf);
    EXPECT_EQ(test::strictReaderComplaints(path), "");
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        // Extracts one page at a time, so an overlay that landed on a neighbouring page is
        // noticed.
        const std::string words = test::pdfText(path, "-layout -f " + n + " -l " + n);
        const size_t own = words.find("page" + n);
        ASSERT_NE(own, std::string::npos) << words;
        // Below the page's own words, as drawn in the page's space.
        EXPECT_NE(words.find("over" + n, own), std::string::npos) << words;
        // The first and last match being the same place means there is just one.
        EXPECT_EQ(words.find("over"), words.rfind("over")) << "one overlay a page: " << words;
        EXPECT_NE(show(path, "pages/" + n + "/Annots/1/A/URI").find("example.com/" + n), std::string::npos);
    }
    // The page with a picture names both.
    const std::string named = show(path, "pages/2/Resources/XObject");
    EXPECT_NE(named.find("/Overlay"), std::string::npos) << named;
    // Looks for a second indirect reference, written like "12 0 R": one for the overlay and one
    // for the page's picture.
    EXPECT_NE(named.find(" 0 R", named.find(" 0 R") + 1), std::string::npos) << named;
}

}  // namespace
}  // namespace quirewell
