#pragma once
// The pinned font set of the PDF pages and the pango context that measures and
// draws every page text.
//
// Fonts are resolved through a private fontconfig configuration that holds only
// the pinned faces (Inter, Noto Serif, JetBrains Mono, Noto Color Emoji, Noto
// Sans with its script companions, Noto Sans CJK), so no other font installed on
// a machine changes a line break. The context is at 72 dpi with hint metrics off,
// no hinting, unrounded glyph positions, a fixed language and left-to-right base
// direction. Pango contexts and font maps are not thread-safe, so each thread
// gets its own pair, configured identically; measurements do not depend on which.

#include <string>
#include <vector>

#include "core/graphics/Font.h"

struct _PangoContext;
struct _PangoFontDescription;

namespace quirewell::Fonts {

// The family of the colour emoji face, whose glyphs cairo draws as pictures.
inline constexpr const char* colourEmojiFamily = "Noto Color Emoji";

// The calling thread's context (created on first use, released at thread exit).
_PangoContext* context();

// The family list pango resolves for a design: the face itself, then the
// fallbacks for other scripts and emoji.
const char* families(Font::Design design);

// A new font description for the font (the caller frees it).
_PangoFontDescription* describe(const Font& font);

// Files of the pinned set that the private configuration found (for checks).
std::vector<std::string> pinnedFiles();

}  // namespace quirewell::Fonts
