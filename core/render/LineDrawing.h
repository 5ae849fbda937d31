#pragma once
// A laid-out line's glyph runs drawn straight onto cairo, as pango's cairo
// renderer would draw them, without what that renderer costs every run: a
// renderer object when another thread holds the shared one, and a saved and
// restored drawing state, whose fonts cairo looks up and lets go under one
// lock for the whole process; and on a PDF with each drawing thread's own
// fonts (core/render/DrawingFonts). Lines with what only pango's renderer draws
// (lines over or under the text, backgrounds, shapes, boxes for glyphs the
// fonts lack) are left to it.

struct _cairo;
struct _cairo_pattern;
struct _PangoLayoutLine;

namespace quirewell::LineDrawing {

// Draws the line with its baseline's left end at the current point. `outer`
// is the source the text began with: a run that sets no colour of its own
// draws with it, as it would in a state of its own. Leaves the source and
// the font changed (the caller restores the state once for the whole text)
// and the point where it was.
void draw(_cairo* cr, _PangoLayoutLine* line, _cairo_pattern* outer);

}  // namespace quirewell::LineDrawing
