// quirewell-dev pdf-probe --out FILE.pdf: renders a short test document through
// the page engine (the pinned faces and sizes, Arabic and Japanese paragraphs,
// emoji, a link, a picture, a rounded panel, a text block split across pages)
// with a verification record in its Keywords, so the engine can be looked at
// before the layouts exist.

#include <cmath>
#include <fstream>
#include <iostream>

#include "core/media/Pictures.h"
#include "core/pdf/Canvas.h"
#include "core/pdf/Gap.h"
#include "core/pdf/PageBreak.h"
#include "core/pdf/Paginator.h"
#include "core/pdf/PdfAssembly.h"
#include "core/pdf/TextBlock.h"
#include "core/pdf/TextMeasure.h"
#include "core/pdf/VerificationRecord.h"
#include "core/render/PdfSurface.h"
#include "tools/DevCommand.h"

namespace quirewell::dev {
namespace {

// Every run of text in the probe gets its attributes here, so a change to the default colour or
// spacing shows throughout the document except where a caller passes its own.
TextAttributes style(Font font, Color color = Ink::text, double lineSpacing = 1.5) {
    return TextAttributes{font, color, Styled::paragraph(TextAlignment::left, lineSpacing, 0), std::nullopt};
}

// Works on its own copy, so the style passed in stays as it was. The font and paragraph settings
// are kept; the colour is replaced whatever it was.
TextAttributes linked(TextAttributes attributes, std::string link) {
    attributes.color = Ink::blue;
    attributes.link = std::move(link);
    return attributes;
}

// A picture with a thin frame, as the layouts will draw attachments.
class ProbePicture final : public Block {
public:
    // The size is given apart from the picture's pixels and nothing here corrects the proportions.
    // The callers keep the 480 by 300 ratio themselves: 240 by 150 and 120 by 75 are both 1.6 to
    // 1.
    ProbePicture(Picture picture, Size size) : picture_(std::move(picture)), size_(size) {}
    // The offered width is ignored, so a picture is never shrunk to the column; its size has to
    // fit the 504 points between the margins.
    double height(double) const override { return size_.height; }
    void draw(Canvas& canvas, Point at, double) const override {
        const Rect rect{at.x, at.y, size_.width, size_.height};
        canvas.image(picture_, rect, 10);
        // A stroke is centred on its path, so moving the path in by half the line width keeps the
        // whole line inside the picture's rectangle. For a width of 240 the path is 239.5 wide and
        // the outer edge lands on 240 again.
        canvas.stroke(Rect{rect.x + 0.25, rect.y + 0.25, rect.width - 0.5, rect.height - 0.5}, Ink::rule, 0.5, 10);
    }

private:
    Picture picture_;
    Size size_;
};

// A tinted rounded panel holding a text.
class ProbePanel final : public Block {
public:
    explicit ProbePanel(AttributedText text) : text_(std::move(text)) {}
    // The text is measured at the width left between the paddings, then the padding is added back
    // above and below. In a 504 point column it wraps at 476, and the panel is 28 points taller
    // than its text.
    double height(double width) const override { return TextMeasure::height(text_, width - 2 * padding) + 2 * padding; }
    void draw(Canvas& canvas, Point at, double width) const override {
        // The fill takes its height from height() with the same width, so the panel painted is the
        // size reported for layout.
        canvas.fill(Rect{at.x, at.y, width, height(width)}, Ink::faint, 8);
        const double w = width - 2 * padding;
        // Measuring and drawing must use the same inner width; with two different ones the lines
        // would wrap differently and no longer match the panel.
        canvas.text(text_, Rect{at.x + padding, at.y + padding, w, TextMeasure::height(text_, w)});
    }

private:
    static constexpr double padding = 14;
    AttributedText text_;
};

// Paints a small landscape from formulas alone, so each call gives the same pixels. It prefers a
// JPEG and falls back to the raw pixels if either encoding or reading the JPEG back fails.
Picture probePicture() {
    constexpr int width = 480, height = 300;
    // The cast comes first so that the product is computed as size_t. The buffer is 480 * 300 * 3
    // = 432,000 bytes, three per pixel in row order.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // Distance from the point (340, 90); below 40 the pixel belongs to the sun's disc.
            const double sun = std::hypot(x - 340.0, y - 90.0);
            // Rows count downwards, so a larger y is lower in the picture. The hill's edge swings
            // between rows 170 and 230 and stays clear of the sun, whose disc ends near row 130.
            const bool hill = y > 200 + 30 * std::sin(x / 60.0);
            // The tests run hill, sun, sky, and the first that holds sets the colour. The
            // gradients stay within a byte: at the last row the red is 90 + 299 / 3 = 189, and the
            // hill's green ends at 140 + 479 / 10 = 187.
            p[0] = hill ? 40 : sun < 40 ? 255 : static_cast<uint8_t>(90 + y / 3);
            p[1] = hill ? static_cast<uint8_t>(140 + x / 10) : sun < 40 ? 200 : static_cast<uint8_t>(150 + y / 4);
            p[2] = hill ? 60 : sun < 40 ? 40 : 235;
        }
    // The pixels are passed on here without a move because the fallback below still needs them.
    if (auto jpeg = Pictures::encodeJpeg(Bitmap::fromRgb(width, height, rgb), 0.85))
        if (auto picture = Picture::fromJpeg(std::move(*jpeg))) return *picture;
    return *Picture::fromRgb(width, height, std::move(rgb));
}

// Builds the document as one flat list in reading order. Where pages end is left to the paginator,
// apart from the one explicit page break near the end.
std::vector<BlockRef> probeBlocks() {
    const auto heading = [](const std::string& text) {
        return TextBlock::make(AttributedText(text, style(Font::system(15, FontWeight::semibold))), 0, true);
    };
    const auto body = [](const std::string& text) {
        return TextBlock::make(AttributedText(text, style(Font::system(10.5))));
    };
    std::vector<BlockRef> blocks;
    // Appends to `blocks` through a reference, so each call adds a heading at the current end of
    // the list, with 12 points of space above it and 4 below.
    const auto section = [&](const std::string& title) {
        blocks.push_back(Gap::make(12));
        blocks.push_back(heading(title));
        blocks.push_back(Gap::make(4));
    };
    blocks.push_back(TextBlock::make(
        AttributedText("Page engine probe", style(Font::serif(28, FontWeight::semibold), Ink::text, 2))));
    blocks.push_back(body("Every face of the pinned set, at the sizes the layouts use."));
    section("Faces");
    AttributedText faces;
    // The runs are appended to one text and become one block, so faces and sizes change within a
    // line instead of from paragraph to paragraph.
    faces.append("Inter 10.5 regular, ", style(Font::system(10.5)));
    faces.append("semibold, ", style(Font::system(10.5, FontWeight::semibold)));
    faces.append("italic; ", style(Font::system(10.5).withItalic()));
    faces.append("Noto Serif 9 for page numbers; ", style(Font::serif(9), Ink::tertiary));
    faces.append("JetBrains Mono 7 for hashes 1a2b 3c4d 5e6f 7a8b", style(Font::monospaced(7), Ink::secondary));
    blocks.push_back(TextBlock::make(std::move(faces)));
    blocks.push_back(TextBlock::make(AttributedText("Small secondary note in Inter 8.5, indented by 18 points.",
                                                    style(Font::system(8.5), Ink::secondary)),
                                     18));

    section("Other scripts and emoji");
    blocks.push_back(body("مرحبا بكم في أرشيف الرسائل. هذه فقرة باللغة العربية لاختبار الخطوط والاتجاه."));
    blocks.push_back(body("メッセージの記録へようこそ。これは日本語の段落で、行の折り返しとフォントを確かめます。"));
    blocks.push_back(body("Emoji in colour: 😀 🎉 ❤️ 👍🏽 🇵🇹 👨‍👩‍👧"));

    section("A link");
    AttributedText link;
    link.append("The whole box is clickable: ", style(Font::system(10.5)));
    // The literal holds a single backslash, which starts an escape in a PDF literal string, and an
    // apostrophe. The visible text and the link target are the same string, so a mistake in
    // quoting shows as a difference between them.
    link.append("https://example.com/it's\\here?q=1", linked(style(Font::system(10.5)),
                                                          "https://example.com/it's\\here?q=1"));
    blocks.push_back(TextBlock::make(std::move(link)));

    section("A picture and a panel");
    blocks.push_back(std::make_shared<ProbePicture>(probePicture(), Size{240, 150}));
    blocks.push_back(Gap::make(10));
    blocks.push_back(std::make_shared<ProbePanel>(
        AttributedText("A rounded panel in faint grey with a radius of 8 points, holding its own text.",
                       style(Font::system(10)))));

    section("A text split across pages");
    std::string longText;
    // All forty sentences go into one string and so into one block, which leaves the paginator to
    // split it between lines rather than between blocks.
    for (int i = 1; i <= 40; ++i)
        longText += "Sentence " + std::to_string(i) +
                    " of a long message that has to break over the end of the page without hyphens. ";
    blocks.push_back(body(longText));
    blocks.push_back(PageBreak::make());
    blocks.push_back(heading("After a page break"));
    blocks.push_back(body("The same picture again is stored only once in the file."));
    blocks.push_back(Gap::make(6));
    // This second call builds a separate picture with the same pixels, so storing it once depends
    // on comparing contents and not on sharing an object.
    blocks.push_back(std::make_shared<ProbePicture>(probePicture(), Size{120, 75}));
    return blocks;
}

// The page count is the only part that varies, so pagination has to be finished before the record
// can be built.
VerificationRecord probeRecord(int pages) {
    VerificationRecord record;
    record.chats = {"iMessage;-;+15555550123"};
    record.start = Date::fromUnixSeconds(1700000000);
    // The two raw literals join into one JSON object before parsing. The result is dereferenced at
    // once, so an edit must keep the joined text valid. exportedAt is in milliseconds and names
    // the same instant as the start above, which is in seconds.
    record.options = *CanonicalJson::parse(
        R"({"layout":"record","paper":"letter","timeZoneID":"Europe/Lisbon","localeID":"en_US","meName":"",)"
        R"("includeAttachments":true,"exportedAt":1700000000000,"appVersion":"1.0","edition":3})");
    record.names = {{"+15555550123", "Ana Lima"}};
    record.fingerprint = std::string(64, 'a');
    record.messages = 3;
    record.pages = pages;
    return record;
}

// The blocks are laid out before the document exists, because the record in its information needs
// the final page count. The PDF is then assembled in memory, and the output file is opened last.
int pdfProbeCommand(const std::vector<std::string>& raw) {
    Arguments args(raw);
    const auto out = args.option("--out");
    if (!out || !args.errors().empty() || !args.positional().empty()) return usageError("usage: pdf-probe --out FILE.pdf");

    const Size page{612, 792};
    // The content box leaves 54 points on every side: 612 - 504 and 792 - 684 are both 108. The
    // page is US Letter, matching the paper named in the record's options.
    const Paginator paginator{page, Rect{54, 54, 504, 684}};
    const auto pages = paginator.paginate(probeBlocks());

    PdfDocument document(page);
    if (!document.isValid()) {
        std::cerr << "quirewell-dev: could not create the PDF surface\n";
        return 1;
    }
    const VerificationRecord record = probeRecord(static_cast<int>(pages.size()));
    document.setInfo({"Page engine probe", "Quirewell", "Messages, probe", record.encoded().value(), "Quirewell",
                      Date::fromUnixSeconds(1700000000)});
    for (const auto& placedBlocks : pages) {
        document.beginPage(page);
        // A new canvas is made for each page, and all its drawing has to fall between beginPage
        // and endPage.
        Canvas canvas(document, page);
        paginator.draw(placedBlocks, canvas);
        document.endPage();
    }
    const std::string bytes = PdfAssembly::bytes(document);
    // Empty bytes are the failure signal. Testing them before the stream is opened matters because
    // opening truncates, and a failed render would otherwise wipe an existing file.
    if (bytes.empty()) {
        std::cerr << "quirewell-dev: the PDF could not be written\n";
        return 1;
    }
    std::ofstream file(*out, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // One test covers opening and writing, since writing to a stream that never opened also leaves
    // it in a failed state.
    if (!file) {
        std::cerr << "quirewell-dev: cannot write " << *out << "\n";
        return 1;
    }
    std::cout << R"({"pages":)" << pages.size() << R"(,"bytes":)" << bytes.size() << "}\n";
    return 0;
}

const DevCommandRegistration registration{
    {"pdf-probe", "pdf-probe --out FILE.pdf   render a test document through the page engine", pdfProbeCommand}};

}  // namespace
}  // namespace quirewell::dev
