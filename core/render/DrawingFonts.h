#pragma once
// The cairo font a drawing thread draws a laid-out run with.
//
// cairo hands every thread the same font for the same face, size and options,
// and every glyph drawn locks that font and reads its glyph cache: with every
// core drawing, that lock is where the threads wait. Each drawing thread takes
// one of twenty sets of options that differ from the layout's only in how
// glyphs would be turned into pixels, which a PDF's outlines never are, and so
// draws with fonts of its own and writes the same bytes: a document is drawn
// on one thread, whichever it is. The colour emoji keep the layout's font:
// they are pictures, and a PDF gets a font of pictures for every font.

struct _cairo_scaled_font;
struct _PangoFont;

namespace quirewell::DrawingFonts {

// The calling thread's font for the one pango laid a run out with; none
// where pango has no cairo font for it.
_cairo_scaled_font* of(_PangoFont* font);

}  // namespace quirewell::DrawingFonts
