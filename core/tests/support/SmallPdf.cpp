/*
 * Draws the page descriptions into one PdfDocument, with a beginPage and endPage pair around the
 * content of each, and returns the assembled bytes.
 */
#include "core/tests/support/SmallPdf.h"

#include "core/pdf/Canvas.h"
#include "core/pdf/PdfAssembly.h"
#include "core/pdf/TextMeasure.h"
#include "core/render/PdfSurface.h"

namespace quirewell::test {

std::string smallPdf(const std::vector<SmallPage>& pages, const std::string& keywords) {
    // With no pages given the document still needs a size, so it gets 300 by 400.
    PdfDocument document(pages.empty() ? Size{300, 400} : pages.front().size);
    document.setInfo({"Title", "Author", "Subject", keywords, "Creator", Date::fromUnixSeconds(1.7e9)});
    const TextAttributes body{Font::system(10), Ink::text, Styled::paragraph(TextAlignment::left, 1.2, 0),
                              std::nullopt};
    for (const SmallPage& page : pages) {
        document.beginPage(page.size);
        Canvas canvas(document, page.size);
        if (!page.text.empty()) {
            const AttributedText text(page.text, body);
            // The height is measured at the width the text is drawn at, 260 on a page 300 wide.
            canvas.text(text, Rect{20, 20, page.size.width - 40, TextMeasure::height(text, page.size.width - 40)});
        }
        if (page.grey) {
            // The cast keeps the low 8 bits, so levels belong in 0 to 255; 256 would give 0.
            const auto level = static_cast<uint8_t>(*page.grey);
            canvas.image(*Picture::fromRgb(8, 8, std::vector<uint8_t>(8 * 8 * 3, level)), Rect{20, 200, 64, 64});
        }
        document.endPage();
    }
    return PdfAssembly::bytes(document);
}

}  // namespace quirewell::test
