#include "core/render/DrawingFonts.h"

#include <cairo-ft.h>
#include <pango/pangocairo.h>

#include <bitset>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "core/render/FontPins.h"

namespace quirewell::DrawingFonts {
namespace {

// None of them is the layout's (grey antialiasing, the default order).
constexpr cairo_antialias_t antialiases[] = {CAIRO_ANTIALIAS_NONE, CAIRO_ANTIALIAS_SUBPIXEL, CAIRO_ANTIALIAS_FAST,
                                             CAIRO_ANTIALIAS_GOOD, CAIRO_ANTIALIAS_BEST};
constexpr cairo_subpixel_order_t subpixels[] = {CAIRO_SUBPIXEL_ORDER_RGB, CAIRO_SUBPIXEL_ORDER_BGR,
                                                CAIRO_SUBPIXEL_ORDER_VRGB, CAIRO_SUBPIXEL_ORDER_VBGR};
constexpr size_t slotCount = std::size(antialiases) * std::size(subpixels);

// The option sets of the threads drawing now. A thread takes the first free
// one and gives it back when it ends, so the fonts made for a set, which are
// held for the process, serve every later thread that takes it. Past twenty
// threads at once, sets are shared.
class Slots {
public:
    size_t take() {
        std::lock_guard lock(mutex_);
        for (size_t slot = 0; slot < slotCount; ++slot)
            if (!taken_[slot]) {
                taken_.set(slot);
                return slot;
            }
        return shared_++ % slotCount;
    }
    void give(size_t slot) {
        std::lock_guard lock(mutex_);
        taken_.reset(slot);
    }

private:
    std::mutex mutex_;
    std::bitset<slotCount> taken_;
    size_t shared_ = 0;
};

Slots& slots() {
    static Slots* const all = new Slots;
    return *all;
}

// Asked of the face itself: the pango font belongs to the thread that laid
// the text out.
bool hasColourGlyphs(cairo_scaled_font_t* font) {
    if (cairo_scaled_font_get_type(font) != CAIRO_FONT_TYPE_FT) return false;
    FT_Face face = cairo_ft_scaled_font_lock_face(font);
    const bool colour = face && FT_HAS_COLOR(face);
    cairo_ft_scaled_font_unlock_face(font);
    return colour;
}

class OwnFonts {
public:
    OwnFonts() : slot_(slots().take()) {}
    ~OwnFonts() { slots().give(slot_); }
    OwnFonts(const OwnFonts&) = delete;
    OwnFonts& operator=(const OwnFonts&) = delete;

    cairo_scaled_font_t* of(cairo_scaled_font_t* laidOut) {
        if (const auto found = fonts_.find(laidOut); found != fonts_.end()) return found->second;
        // Both are held, so no other font ever takes either address.
        FontPins::hold(laidOut);
        cairo_scaled_font_t* own = hasColourGlyphs(laidOut) ? laidOut : copyOf(laidOut);
        fonts_.emplace(laidOut, own);
        return own;
    }

private:
    cairo_scaled_font_t* copyOf(cairo_scaled_font_t* laidOut) const {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_scaled_font_get_font_options(laidOut, options);
        cairo_font_options_set_antialias(options, antialiases[slot_ % std::size(antialiases)]);
        cairo_font_options_set_subpixel_order(options, subpixels[slot_ / std::size(antialiases)]);
        cairo_matrix_t fontMatrix, ctm;
        cairo_scaled_font_get_font_matrix(laidOut, &fontMatrix);
        cairo_scaled_font_get_ctm(laidOut, &ctm);
        cairo_scaled_font_t* own =
            cairo_scaled_font_create(cairo_scaled_font_get_font_face(laidOut), &fontMatrix, &ctm, options);
        cairo_font_options_destroy(options);
        const bool made = cairo_scaled_font_status(own) == CAIRO_STATUS_SUCCESS;
        if (made) FontPins::hold(own);
        // The held reference keeps it.
        cairo_scaled_font_destroy(own);
        return made ? own : laidOut;
    }

    size_t slot_;
    std::unordered_map<cairo_scaled_font_t*, cairo_scaled_font_t*> fonts_;
};

}  // namespace

cairo_scaled_font_t* of(PangoFont* font) {
    cairo_scaled_font_t* laidOut = font ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
    if (!laidOut) return nullptr;
    thread_local OwnFonts own;
    return own.of(laidOut);
}

}  // namespace quirewell::DrawingFonts
