// The cairo fonts a line is drawn with keep a reference after the page, its
// document and the layout are gone: cairo shares them between threads, and
// one whose last reference goes while another thread takes it up aborts the
// process (cairo 1.16). The drawing state's font and the size-less font the
// PDF's font subsets take are both held, for lines our drawing draws and for
// lines left to pango's renderer, whether or not the font was held before.

#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>

#include "core/render/DrawingFonts.h"
#include "core/render/FontPins.h"
#include "core/render/Fonts.h"
#include "core/render/LineDrawing.h"

namespace quirewell {
namespace {

cairo_status_t discard(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

struct Case {
    const char* name;
    const char* font;
    const char* markup;
    // The drawing state's font held by itself before the line is drawn.
    bool heldBefore = false;
};

// The font of the drawing state after the line, with a reference of the caller's.
cairo_scaled_font_t* drawnFont(const Case& c) {
    PangoLayout* layout = pango_layout_new(Fonts::context());
    PangoFontDescription* font = pango_font_description_from_string(c.font);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_markup(layout, c.markup, -1);
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(discard, nullptr, 300, 300);
    cairo_t* cr = cairo_create(surface);
    if (c.heldBefore) {
        const auto* run = static_cast<PangoGlyphItem*>(pango_layout_get_line_readonly(layout, 0)->runs->data);
        cairo_set_scaled_font(cr, DrawingFonts::of(run->item->analysis.font));
        FontPins::hold(cairo_get_scaled_font(cr));
    }
    cairo_move_to(cr, 10, 20);
    LineDrawing::draw(cr, pango_layout_get_line_readonly(layout, 0), cairo_get_source(cr));
    cairo_scaled_font_t* drawn = cairo_scaled_font_reference(cairo_get_scaled_font(cr));
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    g_object_unref(layout);
    return drawn;
}

cairo_scaled_font_t* sizeLessOf(cairo_scaled_font_t* font) {
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* sizeLess =
        cairo_scaled_font_create(cairo_scaled_font_get_font_face(font), &identity, &identity, options);
    cairo_font_options_destroy(options);
    return sizeLess;
}

// cairo keeps a reference to the font it made or found last: another one
// takes its place, so that the counts below are the holders' alone.
void forgetLastFound() {
    cairo_font_face_t* face = cairo_toy_font_face_create("serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, 3.5, 3.5);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_scaled_font_destroy(cairo_scaled_font_create(face, &matrix, &matrix, options));
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);
}

TEST(FontPins, FontsALineWasDrawnWithOutliveItsPage) {
    // Each in a face of its own, whose size-less font no case before made.
    const Case cases[] = {
        {"drawn run by run", "Noto Serif 13.25", "A plain line"},
        {"left to pango's renderer", "Inter 13.25", "<u>An underlined line</u>"},
        {"held before it was drawn with", "JetBrains Mono 9.75", "A plain line", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cairo_scaled_font_t* drawn = drawnFont(c);
        ASSERT_EQ(cairo_scaled_font_status(drawn), CAIRO_STATUS_SUCCESS);
        cairo_scaled_font_t* sizeLess = sizeLessOf(drawn);
        forgetLastFound();
        // Ours and the one held.
        EXPECT_GE(cairo_scaled_font_get_reference_count(drawn), 2u);
        EXPECT_GE(cairo_scaled_font_get_reference_count(sizeLess), 2u);
        cairo_scaled_font_destroy(sizeLess);
        cairo_scaled_font_destroy(drawn);
    }
}

}  // namespace
}  // namespace quirewell
