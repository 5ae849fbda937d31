#pragma once
// The cairo fonts that pages are drawn with, kept alive until the process ends.
//
// cairo shares one font between every thread that asks for the same face,
// size and options, and its drawing states, page recordings and font subsets
// take and let go of such fonts all the time. cairo 1.16 lets go of a font's
// last reference before it takes the lock of its font map, and only then
// checks that nobody draws with the font: when another thread finds that
// font in the map in the meantime and begins to draw with it, the check
// fails and the whole process aborts. A font that always has one reference
// left never comes to that moment, so each one is held here the first time a
// thread draws or measures with it. They are few: one per face, size and
// options in use (for the emoji stand-ins, per size and run width).

struct _cairo;
struct _cairo_scaled_font;

namespace quirewell::FontPins {

// Holds `font`.
void hold(_cairo_scaled_font* font);

// Holds the font the drawing state of `cr` draws with (cairo makes it now if
// it had not yet: drawing would make the same one) and, for a face with
// outlines, the size-less font that a PDF's font subsets make of it.
void holdCurrent(_cairo* cr);

}  // namespace quirewell::FontPins
