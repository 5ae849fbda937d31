// Lines are drawn onto the page without pango's renderer; the PDF must be the
// one that renderer would write, byte for byte: the same glyphs at the same
// places, the same colours, the same text behind the glyphs, whatever the
// runs' fonts, colours, scripts and directions, and lines with what only that
// renderer draws (an underline, a glyph no face has) still drawn by it.

#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "core/render/Fonts.h"
#include "core/render/LineDrawing.h"

namespace quirewell {
namespace {

struct Case {
    const char* name;
    std::string text;
    // Pango markup for the text's attributes.
    std::string markup;
};

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

PangoLayout* layoutFor(const Case& c) {
    PangoLayout* layout = pango_layout_new(Fonts::context());
    PangoFontDescription* font = pango_font_description_from_string("Inter 10");
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_width(layout, 200 * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    if (!c.markup.empty())
        pango_layout_set_markup(layout, c.markup.c_str(), -1);
    else
        pango_layout_set_text(layout, c.text.c_str(), -1);
    return layout;
}

// The layout's lines drawn one below the other on a page, in a colour set
// before the text, by pango's renderer or by ours.
std::string drawn(PangoLayout* layout, bool ours) {
    std::string pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append, &pdf, 300, 300);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "2026-01-01T00:00:00Z");
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0.2, 0.4, 0.6, 0.8);
    cairo_pattern_t* outer = cairo_pattern_reference(cairo_get_source(cr));
    int line = 0;
    for (GSList* node = pango_layout_get_lines_readonly(layout); node; node = node->next, ++line) {
        cairo_move_to(cr, 10.25, 20 + 14.5 * line);
        auto* pangoLine = static_cast<PangoLayoutLine*>(node->data);
        if (ours)
            LineDrawing::draw(cr, pangoLine, outer);
        else
            pango_cairo_show_layout_line(cr, pangoLine);
    }
    cairo_pattern_destroy(outer);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    return pdf;
}

TEST(LineDrawing, WritesThePdfPangosRendererWrites) {
    const std::vector<Case> cases = {
        {"plain", "Coffee later? The office at 9:45, by the window.", ""},
        {"runs in colours, weights and sizes", "",
         "<span foreground='#1c1c1e'>Ana</span> <b>Beatriz</b> <span size='8000' foreground='#6b6b70'>9:52:57 "
         "AM</span> <i>dos Santos</i>"},
        {"a colour with its own alpha", "", "<span foreground='#ff000080'>half red</span> and the rest"},
        {"only an alpha", "", "<span alpha='40%'>faint</span> then plain"},
        {"tabular digits", "", "<span font_features='tnum=1'>10:11:12 PM</span>"},
        {"wrapped", "A message long enough to wrap over several lines of the box, and then some more words", ""},
        {"right to left", "שלום עולם and مرحبا بالعالم together", ""},
        {"emoji", "Good morning ☀️ 👍🏽 👨‍👩‍👧", ""},
        {"other scripts", "日本語のテキスト 한국어 Ελληνικά", ""},
        {"underlined, left to pango", "", "see <u>https://example.org/page</u> now"},
        {"a glyph no face has", "private \xee\x80\x80 use", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PangoLayout* layout = layoutFor(c);
        const std::string theirs = drawn(layout, false);
        const std::string ours = drawn(layout, true);
        EXPECT_FALSE(theirs.empty());
        EXPECT_TRUE(ours == theirs) << "the PDFs differ (" << ours.size() << " and " << theirs.size() << " bytes)";
        g_object_unref(layout);
    }
}

}  // namespace
}  // namespace quirewell
