// The tour's page images: sizes in proportion to each page's paper, at most
// the limit of pages however long the PDF, and nothing from a file that is
// not a PDF; the page count is the whole PDF's.

#include <gtest/gtest.h>

#include "Quirewell/tour/TourPage.h"
#include "core/tests/support/SmallPdf.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;

// Writes small PDFs to a temporary folder and checks the images TourPage makes of them. render()
// takes the height and the page limit from its caller, while read() also gives the page count of
// the PDF. Paper sizes are in points, and only their proportion decides an image's width.
const Size letter{612, 792};
const Size a4{595.276, 841.89};

// Returns the path, so a test can pass the new file straight to render() or read().
fs::path pdfOf(const test::TempDir& folder, const std::string& name, const std::vector<test::SmallPage>& pages) {
    const fs::path file = folder.path() / name;
    test::writeFile(file, test::smallPdf(pages));
    return file;
}

TEST(TourPage, EachPageIsAsWideAsItsPaperAtTheTourHeight) {
    test::TempDir folder("quirewell-tour-page");
    struct Case {
        const char* name;
        Size paper;
        int width;
    };
    // The width is 1500 times paper width over paper height, rounded to the nearest pixel: 612 /
    // 792 gives 1159.09, so 1159, and 595.276 / 841.89 gives about 1060.6, so 1061. Cutting off
    // the fraction would fail the second case.
    const std::vector<Case> cases{{"letter", letter, 1159}, {"a4", a4, 1061}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pages = TourPage::render(pdfOf(folder, std::string(c.name) + ".pdf", {{"one", 128, c.paper}}),
                                            TourPage::height, TourPage::limit);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].id, 1);
        EXPECT_EQ(pages[0].image.size(), QSize(c.width, 1500));
        EXPECT_EQ(pages[0].image.format(), QImage::Format_RGB32);
        EXPECT_EQ(pages[0].image.pixelColor(3, 3), QColor(Qt::white)) << "drawn on white";
    }
}

TEST(TourPage, ALongPdfGivesOnlyItsFirstPagesAndMixedPapersKeepTheirOwnWidths) {
    test::TempDir folder("quirewell-tour-page");
    std::vector<test::SmallPage> nine;
    // Only page 2 is A4. `i` counts from 1 here and from 0 in the check below, where that page is
    // index 1.
    for (int i = 1; i <= 9; ++i) nine.push_back({"page " + std::to_string(i), std::nullopt, i == 2 ? a4 : letter});
    const TourPages read = TourPage::read(pdfOf(folder, "nine.pdf", nine));
    EXPECT_EQ(read.total, 9);
    const std::vector<TourPage>& pages = read.pages;
    ASSERT_EQ(pages.size(), 6u);
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].id, int(i) + 1);
        EXPECT_EQ(pages[i].image.width(), i == 1 ? 1061 : 1159) << "page " << pages[i].id;
    }
    EXPECT_EQ(TourPage::render(pdfOf(folder, "two.pdf", {nine[0], nine[1]}), 300, 6).size(), 2u)
        << "a short PDF gives all its pages";
}

TEST(TourPage, WhatIsNotAReadablePdfGivesNoPages) {
    test::TempDir folder("quirewell-tour-page");
    test::writeFile(folder.path() / "text.pdf", "not a PDF at all");
    const std::string whole = test::smallPdf({{"one", std::nullopt, letter}});
    // Keeps the start of a valid PDF but loses its end, where the cross-reference table normally
    // stands.
    test::writeFile(folder.path() / "cut.pdf", whole.substr(0, whole.size() / 3));
    // The last name is never written, so a file that does not exist must also give an empty result
    // and not throw.
    for (const char* name : {"text.pdf", "cut.pdf", "absent.pdf"}) {
        const TourPages read = TourPage::read(folder.path() / name);
        EXPECT_TRUE(read.pages.empty()) << name;
        EXPECT_EQ(read.total, 0) << name;
    }
}

}  // namespace
}  // namespace quirewell
