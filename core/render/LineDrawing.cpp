#include "core/render/LineDrawing.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <vector>

#include "core/render/DrawingFonts.h"
#include "core/render/FontPins.h"

namespace quirewell::LineDrawing {
namespace {

// The colour a run's attributes give it; the last of each kind holds, as in
// pango's renderer.
struct RunColour {
    const PangoColor* colour = nullptr;
    guint16 alpha = 0;
};

// Whether every run of the line is glyphs in one colour each, which is all
// this drawing handles.
bool plain(const PangoLayoutLine* line) {
    for (const GSList* node = line->runs; node; node = node->next) {
        const auto* run = static_cast<const PangoGlyphItem*>(node->data);
        const PangoItem* item = run->item;
        if (item->analysis.flags & PANGO_ANALYSIS_FLAG_CENTERED_BASELINE) return false;
        for (const GSList* a = item->analysis.extra_attrs; a; a = a->next) {
            switch (static_cast<const PangoAttribute*>(a->data)->klass->type) {
                case PANGO_ATTR_FOREGROUND:
                case PANGO_ATTR_FOREGROUND_ALPHA:
                case PANGO_ATTR_FONT_FEATURES:
                case PANGO_ATTR_INSERT_HYPHENS: break;
                default: return false;
            }
        }
        if (!item->analysis.font || !pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->analysis.font)))
            return false;
        const PangoGlyphString* glyphs = run->glyphs;
        for (int i = 0; i < glyphs->num_glyphs; ++i)
            if (glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) return false;
    }
    return true;
}

RunColour colourOf(const PangoItem* item) {
    RunColour found;
    for (const GSList* a = item->analysis.extra_attrs; a; a = a->next) {
        const auto* attribute = static_cast<const PangoAttribute*>(a->data);
        if (attribute->klass->type == PANGO_ATTR_FOREGROUND)
            found.colour = &reinterpret_cast<const PangoAttrColor*>(attribute)->color;
        else if (attribute->klass->type == PANGO_ATTR_FOREGROUND_ALPHA)
            found.alpha = static_cast<guint16>(reinterpret_cast<const PangoAttrInt*>(attribute)->value);
    }
    return found;
}

// The same arithmetic as pango's renderer, so the same colours reach the
// page. A source already of the colour is kept: each new one is a pattern
// cairo takes from a pool every thread shares.
void setColour(cairo_t* cr, const RunColour& run, cairo_pattern_t* outer) {
    if (!run.alpha && !run.colour) {
        if (cairo_get_source(cr) != outer) cairo_set_source(cr, outer);
        return;
    }
    double red = 0, green = 0, blue = 0, alpha = 1;
    if (run.colour) {
        red = run.colour->red / 65535.;
        green = run.colour->green / 65535.;
        blue = run.colour->blue / 65535.;
    } else if (cairo_pattern_get_type(outer) == CAIRO_PATTERN_TYPE_SOLID) {
        cairo_pattern_get_rgba(outer, &red, &green, &blue, &alpha);
    }
    if (run.alpha) alpha = run.alpha / 65535.;
    cairo_pattern_t* current = cairo_get_source(cr);
    double r = 0, g = 0, b = 0, a = 0;
    if (cairo_pattern_get_type(current) == CAIRO_PATTERN_TYPE_SOLID &&
        cairo_pattern_get_rgba(current, &r, &g, &b, &a) == CAIRO_STATUS_SUCCESS && r == red && g == green &&
        b == blue && a == alpha)
        return;
    cairo_set_source_rgba(cr, red, green, blue, alpha);
}

// One cluster per run of text and its glyphs, which is how a reader copies
// the text of the glyphs.
void clustersOf(PangoGlyphItem* run, const char* text, std::vector<cairo_text_cluster_t>& clusters) {
    clusters.clear();
    const bool backward = (run->item->analysis.level & 1) != 0;
    PangoGlyphItemIter iter;
    if (!pango_glyph_item_iter_init_start(&iter, run, text)) return;
    do {
        const int bytes = iter.end_index - iter.start_index;
        int glyphs = backward ? iter.start_glyph - iter.end_glyph : iter.end_glyph - iter.start_glyph;
        for (int i = std::min(iter.start_glyph, iter.end_glyph + 1); i < std::max(iter.start_glyph + 1, iter.end_glyph);
             ++i)
            if (run->glyphs->glyphs[i].glyph == PANGO_GLYPH_EMPTY) --glyphs;
        clusters.push_back({bytes, glyphs});
    } while (pango_glyph_item_iter_next_cluster(&iter));
}

void drawRun(cairo_t* cr, PangoGlyphItem* run, const char* text, double baseX, double baseY, bool withText,
             std::vector<cairo_glyph_t>& glyphs, std::vector<cairo_text_cluster_t>& clusters) {
    glyphs.clear();
    int position = 0;
    for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& glyph = run->glyphs->glyphs[i];
        if (glyph.glyph != PANGO_GLYPH_EMPTY) {
            const double x = baseX + static_cast<double>(position + glyph.geometry.x_offset) / PANGO_SCALE;
            const double y =
                glyph.geometry.y_offset == 0 ? baseY : baseY + static_cast<double>(glyph.geometry.y_offset) / PANGO_SCALE;
            glyphs.push_back({glyph.glyph, x, y});
        }
        position += glyph.geometry.width;
    }
    if (!withText) {
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
        return;
    }
    clustersOf(run, text, clusters);
    const PangoItem* item = run->item;
    const bool backward = (item->analysis.level & 1) != 0;
    cairo_show_text_glyphs(cr, text + item->offset, item->length, glyphs.data(), static_cast<int>(glyphs.size()),
                           clusters.data(), static_cast<int>(clusters.size()),
                           backward ? CAIRO_TEXT_CLUSTER_FLAG_BACKWARD : cairo_text_cluster_flags_t{});
}

// What pango's renderer will draw with, held first: it sets each run's font
// as the drawing below does.
void holdFontsOf(cairo_t* cr, const PangoLayoutLine* line) {
    for (const GSList* node = line->runs; node; node = node->next) {
        PangoFont* font = static_cast<const PangoGlyphItem*>(node->data)->item->analysis.font;
        cairo_scaled_font_t* scaled = font ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
        if (!scaled) continue;
        cairo_set_scaled_font(cr, scaled);
        FontPins::holdCurrent(cr);
    }
}

}  // namespace

void draw(cairo_t* cr, PangoLayoutLine* line, cairo_pattern_t* outer) {
    if (!plain(line)) {
        if (cairo_get_source(cr) != outer) cairo_set_source(cr, outer);
        holdFontsOf(cr, line);
        pango_cairo_show_layout_line(cr, line);
        return;
    }
    // Where pango's renderer starts: the current point, as cairo keeps it.
    double originX = 0, originY = 0;
    cairo_get_current_point(cr, &originX, &originY);
    const bool withText = cairo_surface_has_show_text_glyphs(cairo_get_target(cr));
    // The threads' own fonts differ in how glyphs become pixels: only a PDF is indifferent to that.
    const bool ownFonts = cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_PDF;
    const char* text = line->layout ? pango_layout_get_text(line->layout) : nullptr;
    thread_local std::vector<cairo_glyph_t> glyphs;
    thread_local std::vector<cairo_text_cluster_t> clusters;
    int offset = 0;  // along the line, in pango units
    for (GSList* node = line->runs; node; node = node->next) {
        auto* run = static_cast<PangoGlyphItem*>(node->data);
        const int width = pango_glyph_string_get_width(run->glyphs);
        offset += run->start_x_offset;
        setColour(cr, colourOf(run->item), outer);
        PangoFont* font = run->item->analysis.font;
        cairo_set_scaled_font(cr, ownFonts ? DrawingFonts::of(font)
                                           : pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)));
        FontPins::holdCurrent(cr);
        const double baseX = originX + static_cast<double>(offset) / PANGO_SCALE;
        const double baseY = originY + static_cast<double>(-run->y_offset) / PANGO_SCALE;
        drawRun(cr, run, text, baseX, baseY, withText && text, glyphs, clusters);
        offset += width + run->end_x_offset;
    }
    cairo_move_to(cr, originX, originY);
}

}  // namespace quirewell::LineDrawing
