/*
 * Builds tiny one-page PDFs as text and checks what File reports about them: the operators and
 * pictures a page draws, the additions the document carries, and whether two pages have the same
 * digest. A test fills a Parts, pdf() turns it into bytes and open() hands these to File. Tests
 * set the fields of Parts by position, so their order must not change; fields left out keep their
 * defaults.
 */
#include "core/pdffile/PdfStructure.h"

#include <gtest/gtest.h>

#include <map>

namespace quirewell::PdfStructure {
namespace {

// A one-page PDF without a cross-reference table (read by recovery): the page
// draws `content` with an image /Im and a form /Fm that draws `form`.
struct Parts {
    std::string content;
    std::string form = "0 0 m S";
    std::string catalog;  // entries
    std::string page;     // entries
    int firstObject = 1;  // objects numbered from here
};

// Writes six objects in a row from firstObject: catalog, page tree, page, contents, image and
// form. With firstObject 40 the page is object 42 and its parent 41. References are built by
// ref(), so they move along with the numbers.
std::string pdf(const Parts& parts) {
    const int n = parts.firstObject;
    auto ref = [&](int i) { return std::to_string(n + i) + " 0 R"; };
    auto object = [&](int i, const std::string& body) { return std::to_string(n + i) + " 0 obj\n" + body + "\nendobj\n"; };
    auto stream = [&](const std::string& dictionary, const std::string& data) {
        // The length is counted from the data itself, without the line break before endstream, so
        // a test can pass content of any size.
        return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
    };
    return "%PDF-1.7\n" + object(0, "<< /Type /Catalog /Pages " + ref(1) + " " + parts.catalog + " >>") +
           object(1, "<< /Type /Pages /Kids [ " + ref(2) + " ] /Count 1 >>") +
           object(2, "<< /Type /Page /Parent " + ref(1) + " /MediaBox [ 0 0 100 100 ] /Contents " + ref(3) +
                         " /Resources << /XObject << /Im " + ref(4) + " /Fm " + ref(5) + " >> >> " + parts.page +
                         " >>") +
           object(3, stream("", parts.content)) +
           object(4, stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace "
                            "/DeviceGray",
                            "A")) +
           object(5, stream("/Type /XObject /Subtype /Form /BBox [ 0 0 1 1 ]", parts.form)) + "trailer\n<< /Root " +
           ref(0) + " >>\n%%EOF\n";
}

std::optional<File> open(const Parts& parts) { return File::fromBytes(std::make_shared<const std::string>(pdf(parts))); }

TEST(PdfStructure, CountsWhatAPageDraws) {
    std::string many;
    // One `n` is one operator, so this page has 60000 of them, more than drawing() agrees to
    // count.
    for (int i = 0; i < 60000; ++i) many += "n\n";
    const struct {
        const char* what;
        Parts parts;
        // Empty where drawing() must give no answer; the picture count is then not compared.
        std::optional<int64_t> operators;
        size_t pictures;
    } cases[] = {
        {"a path", {"0 0 m 1 1 l S"}, 3, 0},
        {"operators in a string or a comment", {"(Do) Tj % /Im Do\n<446f> Tj"}, 2, 0},
        {"an image drawn twice", {"/Im Do /Im Do"}, 2, 2},
        {"a form counted with what it draws", {"/Fm Do", "0 0 m S /Im Do"}, 4, 1},
        {"inline image data", {"BI /W 1 /H 1 /CS /G /BPC 8 ID Do\nEI Q"}, 3, 0},
        {"past the budget", {many}, std::nullopt, 0},
        {"a form that draws itself", {"/Fm Do", "/Fm Do"}, std::nullopt, 0},
    };
    // The form case adds up to 4: Do on the page, then m, S and Do inside the form, whose image is
    // the one picture. The form that draws itself must end without an answer instead of recursing
    // for ever.
    for (const auto& c : cases) {
        const auto file = open(c.parts);
        ASSERT_TRUE(file) << c.what;
        const auto drawing = file->drawing(0);
        EXPECT_EQ(drawing.has_value(), c.operators.has_value()) << c.what;
        if (!drawing || !c.operators) continue;
        EXPECT_EQ(drawing->operators, *c.operators) << c.what;
        EXPECT_EQ(drawing->pictures.size(), c.pictures) << c.what;
    }
}

TEST(PdfStructure, FindsWhatAnExportNeverHolds) {
    using A = Addition;
    const struct {
        const char* what;
        Parts parts;
        // For links and outline entries the kind of action decides: /URI is accepted, /JavaScript
        // and /Launch are reported. A /UserUnit of 1 and a crop box equal to the media box change
        // nothing on the page, so they are not reported.
        std::vector<Addition> additions;
    } cases[] = {
        {"nothing", {"0 0 m S"}, {}},
        {"an opening script", {"", "", "/OpenAction << /S /JavaScript /JS (x) >>"}, {A::actions}},
        {"a form", {"", "", "/AcroForm << /Fields [ ] >>"}, {A::formFields}},
        {"embedded files", {"", "", "/Names << /EmbeddedFiles << /Names [ ] >> >>"}, {A::embeddedFiles}},
        {"an outline with a link", {"", "", "/Outlines << /First << /Title (a) /A << /S /URI /URI (x) >> >> >>"}, {}},
        {"an outline entry that runs a script",
         {"", "", "/Outlines << /First << /Title (a) /A << /S /JavaScript /JS (x) >> >> >>"},
         {A::actions}},
        {"a unit of 1", {"", "", "", "/UserUnit 1"}, {}},
        {"a larger unit", {"", "", "", "/UserUnit 2"}, {A::userUnit}},
        {"a crop box that is the media box", {"", "", "", "/CropBox [ 0 0 100 100 ]"}, {}},
        {"another crop box", {"", "", "", "/CropBox [ 0 0 50 100 ]"}, {A::pageBoxes}},
        {"a link", {"", "", "", "/Annots [ << /Subtype /Link /A << /S /URI /URI (x) >> >> ]"}, {}},
        {"a link that launches", {"", "", "", "/Annots [ << /Subtype /Link /A << /S /Launch /F (x) >> >> ]"}, {A::actions}},
        {"a note and a file",
         {"", "", "", "/Annots [ << /Subtype /Text >> << /Subtype /FileAttachment >> ]"},
         {A::embeddedFiles, A::annotations}},
    };
    for (const auto& c : cases) {
        const auto file = open(c.parts);
        ASSERT_TRUE(file) << c.what;
        // Order counts in this comparison: the page lists the note before the file, yet
        // embeddedFiles is expected before annotations.
        EXPECT_EQ(file->additions(), c.additions) << c.what;
    }
}

TEST(PdfStructure, PageDigestsFollowWhatIsDrawnNotObjectNumbers) {
    const auto digest = [](const Parts& parts) { return open(parts)->pageDigest(0); };
    const auto base = digest({"/Im Do", "0 0 m S"});
    ASSERT_TRUE(base);
    // Numbering from 40 changes each object number and reference but nothing that is drawn.
    EXPECT_EQ(digest({"/Im Do", "0 0 m S", "", "", 40}), base);
    EXPECT_NE(digest({"/Fm Do", "0 0 m S"}), base);
    // The page draws only the image here, yet changing S to s in the form must change the digest,
    // so a form that is merely named in the page's resources counts too.
    EXPECT_NE(digest({"/Im Do", "0 0 m s"}), base);
    EXPECT_NE(digest({"/Im Do", "0 0 m S", "", "/Rotate 90"}), base);
    EXPECT_FALSE(File::fromBytes(std::make_shared<const std::string>("not a PDF")));
}

}  // namespace
}  // namespace quirewell::PdfStructure
