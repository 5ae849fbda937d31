#include "core/render/FontPins.h"

#include <cairo.h>

#include <mutex>
#include <unordered_set>

namespace quirewell::FontPins {
namespace {

struct Held {
    std::mutex mutex;
    std::unordered_set<cairo_scaled_font_t*> fonts;
    std::unordered_set<cairo_font_face_t*> faces;
};

// Never destroyed: what it holds is held to the very end.
Held& held() {
    static Held* const everything = new Held;
    return *everything;
}

// The font a PDF's font subsets make of a face with outlines, to take its
// glyphs' outlines from: the face at size 1 with hinting off, as cairo asks
// for it, so that cairo's own request finds this one.
cairo_scaled_font_t* sizeLess(cairo_font_face_t* face) {
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* font = cairo_scaled_font_create(face, &identity, &identity, options);
    cairo_font_options_destroy(options);
    return font;
}

// Whether this thread has asked for the font before: each thread asks the
// shared set once per font and kind of hold.
bool seenBefore(std::unordered_set<cairo_scaled_font_t*>& seen, cairo_scaled_font_t* font) {
    return !seen.insert(font).second;
}
thread_local std::unordered_set<cairo_scaled_font_t*> heldHere;
thread_local std::unordered_set<cairo_scaled_font_t*> drawnHere;

bool usable(cairo_scaled_font_t* font) { return font && cairo_scaled_font_status(font) == CAIRO_STATUS_SUCCESS; }

}  // namespace

void hold(cairo_scaled_font_t* font) {
    if (!usable(font) || seenBefore(heldHere, font)) return;
    Held& all = held();
    std::lock_guard lock(all.mutex);
    if (all.fonts.insert(font).second) cairo_scaled_font_reference(font);
}

void holdCurrent(cairo_t* cr) {
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    // Apart from hold(): a font held already still has its face's size-less font to hold.
    if (!usable(font) || seenBefore(drawnHere, font)) return;
    cairo_font_face_t* face = cairo_scaled_font_get_font_face(font);
    const bool outlined = cairo_font_face_get_type(face) == CAIRO_FONT_TYPE_FT;
    Held& all = held();
    std::lock_guard lock(all.mutex);
    if (all.fonts.insert(font).second) cairo_scaled_font_reference(font);
    if (outlined && all.faces.insert(face).second) {
        cairo_scaled_font_t* companion = sizeLess(face);
        // Held already (drawn at size 1): the one reference is enough.
        if (!usable(companion) || !all.fonts.insert(companion).second) cairo_scaled_font_destroy(companion);
    }
}

}  // namespace quirewell::FontPins
