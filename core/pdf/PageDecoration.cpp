// Running headers and footers. Their texts depend on the arguments alone:
// numbers are plain digits in every language.

#include <deque>
#include <memory>

#include "core/export/Formats.h"
#include "core/pdf/Canvas.h"
#include "core/pdf/PDFRenderer.h"
#include "core/pdf/PageText.h"
#include "core/render/TextLayout.h"
#include "core/text/ExportText.h"

namespace quirewell::PDFRenderer {
namespace {

// Height of each running text's box; `footerTop` also subtracts it, so changing it moves the
// footer.
constexpr double boxHeight = 12;

// Most running texts are the same on every page: their layouts are kept for
// the next pages drawn on this thread, with this thread's fonts.
std::shared_ptr<const TextLayout> repeatedLayout(const AttributedText& text, double width) {
    // Looks for a layout with equal text and width before making one. When full, it drops the
    // entry added first, however recently it was used. The list belongs to one thread and needs no
    // lock, and the shared pointer keeps a layout alive for its user after it is dropped.
    struct Kept {
        AttributedText text;
        double width;
        std::shared_ptr<const TextLayout> layout;
    };
    constexpr size_t kept = 8;
    thread_local std::deque<Kept> recent;
    for (const Kept& entry : recent)
        if (entry.width == width && entry.text == text) return entry.layout;
    if (recent.size() == kept) recent.pop_front();
    recent.push_back({text, width, std::make_shared<const TextLayout>(text, width)});
    return recent.back().layout;
}

// Each running text is drawn through here; an empty one, such as an empty range, draws nothing and
// takes no place among the kept layouts.
void box(Canvas& canvas, const AttributedText& text, double x, double y, double width) {
    if (text.empty()) return;
    canvas.text(text, *repeatedLayout(text, width), Rect{x, y, width, boxHeight});
}

// Shows only the first 16 characters of the fingerprint, and the ellipsis is added whatever its
// length. The plain label comes from `words`; the other is fixed and the same in every language.
AttributedText fingerprintLine(const std::string& fingerprint, const ExportText& words, bool plain) {
    const std::string label =
        plain ? std::string(words.text(ExportText::Key::fingerprintV2)) + " " : std::string("Quirewell · SHA-256 ");
    AttributedText line = PageText::make(label, Font::system(7.5), Ink::tertiary);
    line.append(Formats::grouped(fingerprint.substr(0, 16), 4) + " …",
                PageText::style(Font::monospaced(7), Ink::secondary));
    return line;
}

// Measured from the canvas's height, not from the content box: on a page 792 points high the
// footer's top is 736.8, and a record's rule 6 points above it is at 730.8.
double footerTop(const Canvas& canvas) { return canvas.size().height - 43.2 - boxHeight; }

// The first page gets only the footer; title, range and the rule under them start on page 2.
void recordDecoration(Canvas& canvas, int64_t page, std::optional<int64_t> of, const std::string& title,
                      const std::string& range, const std::string& fingerprint, const Rect& content,
                      const ExportText& words, bool plain) {
    const double x0 = content.minX(), x1 = content.maxX(), w = content.width;
    const double footer = footerTop(canvas);
    if (page >= 2) {
        // Title and range each get six tenths of the width, from opposite margins: in a content
        // width of 500, the title has 0 to 300 and the range 200 to 500.
        box(canvas, PageText::make(title, Font::system(8, FontWeight::medium), Ink::secondary), x0, 41.2, 0.6 * w);
        box(canvas, PageText::make(range, Font::system(7.5), Ink::tertiary, 1.5, TextAlignment::right),
            x0 + 0.4 * w, 41.2, 0.6 * w);
        canvas.line(Point{x0, 56.2}, Point{x1, 56.2}, Ink::rule, 0.5);
    }
    canvas.line(Point{x0, footer - 6}, Point{x1, footer - 6}, Ink::faint, 0.5);
    box(canvas, fingerprintLine(fingerprint, words, plain), x0, footer, 0.7 * w);
    if (of) pageLine(canvas, page, *of, content, words);
}

// The first page carries no number but is counted, so the first number printed is 2.
void bookDecoration(Canvas& canvas, int64_t page, const Rect& content) {
    if (page == 1) return;
    const double footer = footerTop(canvas);
    box(canvas, PageText::make(std::to_string(page), Font::serif(9), Ink::tertiary, 1.5, TextAlignment::center),
        content.minX(), footer, content.width);
}

}  // namespace

// The place depends only on the canvas's height and the content box, so the line lands in the same
// spot whether `recordDecoration` draws it with the page or a later call adds it to a canvas of
// the same size.
void pageLine(Canvas& canvas, int64_t page, int64_t of, const Rect& content, const ExportText& words) {
    const std::string line = words(ExportText::Key::pageOf, std::to_string(page), std::to_string(of));
    box(canvas,
        PageText::make(line, Font::system(7.5, FontWeight::medium).withMonospacedDigits(), Ink::secondary, 1.5,
                       TextAlignment::right),
        content.minX() + 0.5 * content.width, footerTop(canvas), 0.5 * content.width);
}

void decorate(Canvas& canvas, int64_t page, std::optional<int64_t> of, ExportLayout layout, const std::string& title,
              const std::string& range, const std::string& fingerprint, const Rect& content, const ExportText& words,
              bool plain) {
    // A book uses only the page number and the content box; any other layout is decorated as a
    // record.
    if (layout == ExportLayout::book)
        bookDecoration(canvas, page, content);
    else
        recordDecoration(canvas, page, of, title, range, fingerprint, content, words, plain);
}

}  // namespace quirewell::PDFRenderer
