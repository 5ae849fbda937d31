/*
 * Tests the step that turns a drawn PDF into its final form, mostly through PdfDocument::finish().
 * A two-page document with links, an outline, a language and a repeated picture is finished,
 * saved, and inspected with strict readers and mutool. The failure test hands the finishing step a
 * stream that holds no PDF, then gives a real document a sink that throws.
 */
#include "core/pdffile/PdfFinishing.h"

#include <gtest/gtest.h>

#include "core/graphics/Ink.h"
#include "core/graphics/Picture.h"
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
    const auto picture = Picture::fromRgb(2, 2, std::vector<uint8_t>(12, 90));
    for (int i = 0; i < 2; ++i) {
        document.beginPage(page);
        document.outlineEntry(i == 0 ? "Março de 2026" : "April 2026", 50);
        document.fill(Rect{0, 0, 300, 400}, Ink::white, 0);
        // The number differs by page, so links that were swapped or merged would show up. The
        // parentheses test the escaping of PDF strings.
        document.link("https://example.com/(" + std::to_string(i) + ")", Rect{10, 20, 100, 30});
        if (i == 0) {
            document.picture(*picture, Rect{10, 100, 40, 40}, 0);
            document.picture(*picture, Rect{60, 100, 40, 40}, 0);
        }
        document.endPage();
    }
    // Without a sink, finish() returns the whole file as a string.
    return document.finish();
}

std::string show(const std::filesystem::path& pdf, const std::string& what) {
    std::string shown;
    // Errors are discarded and only standard output is kept, so an object that can't be shown
    // doesn't stop the test here; the comparison decides.
    test::runCommand("mutool show " + test::shellQuote(pdf.string()) + " " + what + " 2>/dev/null", &shown);
    return shown;
}

TEST(PdfFinishing, LinksOutlineAndLanguageInAFileStrictReadersTake) {
    test::TempDir dir;
    const std::string pdf = linkedDocument("pt");
    ASSERT_FALSE(pdf.empty());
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
        EXPECT_NE(annotation.find("/URI (https://example.com/\\(" + std::to_string(std::stoi(page) - 1) + "\\))"),
                  std::string::npos)
            << annotation;
        // The y values are turned round for PDF: 400 - 20 - 30 = 350 at the bottom and 400 - 20 =
        // 380 at the top.
        EXPECT_NE(annotation.find("/Rect [ 10 350 110 380 ]"), std::string::npos) << annotation;
    }
    // Without a language the catalog names none; nothing else changes.
    const auto plain = dir / "plain.pdf";
    test::writeFile(plain, linkedDocument(""));
    EXPECT_EQ(show(plain, "trailer/Root/Lang").find("(pt)"), std::string::npos);
    EXPECT_EQ(test::strictReaderComplaints(plain), "");
}

TEST(PdfFinishing, WhatIsNoPdfFailsAndWritesNothing) {
    std::FILE* raw = std::tmpfile();
    ASSERT_NE(raw, nullptr);
    std::fputs("not a PDF at all", raw);
    size_t written = 0;
    // Called directly, the finishing step reports trouble by throwing. The junk must be refused
    // before the sink gets a single byte.
    EXPECT_THROW(PdfFinishing::finish(raw, "junk", {}, [&](const char*, size_t size) { written += size; }),
                 PdfFinishing::Failure);
    EXPECT_EQ(written, 0u);
    // The stream still belongs to the test after the failure; closing it also removes the
    // temporary file.
    std::fclose(raw);

    // A sink that fails ends the finishing as a failure of the document.
    PdfDocument document(Size{100, 100});
    document.beginPage(Size{100, 100});
    document.fill(Rect{0, 0, 10, 10}, Ink::text, 0);
    // Unlike the direct call above, the document doesn't let the exception out: finish() returns
    // false, and problem() then holds the reason, including the sink's message.
    EXPECT_FALSE(document.finish([](const char*, size_t) { throw std::runtime_error("disk full"); }));
    EXPECT_NE(document.problem().find("disk full"), std::string::npos) << document.problem();
}

}  // namespace
}  // namespace quirewell
