/*
 * Lays out attributed text with pango, then measures it and draws it on a cairo context. The
 * constructor does all the shaping and records the position and byte range of the lines in lines_;
 * the measuring methods read only those records. Drawing walks pango's own line list in step with
 * lines_, so the two must keep the same order. Text is cut only between whole lines, and the same
 * fitting rule decides what is measured as visible and what is drawn.
 */
#include "core/platform/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "core/platform/Fonts.h"

namespace quirewell::platform {
namespace {

// Pango counts in units of 1/PANGO_SCALE, which is 1024, so 2048 units are 2.0.
constexpr double fromPango(int units) { return static_cast<double>(units) / PANGO_SCALE; }

// Clamps first, so a component outside 0 to 1 cannot wrap in 16 bits; 0.5 becomes 32768.
guint16 channel(double component) {
    return static_cast<guint16>(std::lround(std::clamp(component, 0.0, 1.0) * 65535.0));
}

// Pango reads the run bounds as byte offsets into the UTF-8 text. A new attribute covers the whole
// text, so its range is set before the list takes ownership of it.
void addRunAttributes(PangoAttrList* list, const AttributedText::Run& run) {
    const auto begin = static_cast<guint>(run.begin);
    const auto end = static_cast<guint>(run.end);
    const auto insert = [&](PangoAttribute* attribute) {
        attribute->start_index = begin;
        attribute->end_index = end;
        pango_attr_list_insert(list, attribute);
    };
    PangoFontDescription* description = Fonts::describe(run.attributes.font);
    insert(pango_attr_font_desc_new(description));
    // The attribute keeps its own copy of the description, so this one can go at once.
    pango_font_description_free(description);
    const Color& color = run.attributes.color;
    insert(pango_attr_foreground_new(channel(color.red), channel(color.green), channel(color.blue)));
    if (color.alpha < 1) insert(pango_attr_foreground_alpha_new(channel(color.alpha)));
    if (run.attributes.font.monospacedDigits) insert(pango_attr_font_features_new("tnum=1"));
}

// Justified and natural text count as left here; newLayout switches justification on separately.
PangoAlignment pangoAlignment(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::center: return PANGO_ALIGN_CENTER;
        case TextAlignment::right: return PANGO_ALIGN_RIGHT;
        default: return PANGO_ALIGN_LEFT;
    }
}

// Returns a layout whose single reference belongs to the caller. `width` is in pango units, and -1
// means that lines are broken only where the text itself breaks them.
PangoLayout* newLayout(const AttributedText& text, const ParagraphStyle& style, int width) {
    PangoLayout* layout = pango_layout_new(Fonts::context());
    // With automatic direction on, pango would swap left and right for paragraphs running against
    // the context's direction.
    pango_layout_set_auto_dir(layout, FALSE);
    // Breaks between words, and inside a word only when it is too long for a line.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, pangoAlignment(style.alignment));
    pango_layout_set_justify(layout, style.alignment == TextAlignment::justified);
    pango_layout_set_width(layout, width);
    // The first run's font also serves as the base font, for any part of the text that no run
    // covers.
    if (!text.runs().empty()) {
        PangoFontDescription* base = Fonts::describe(text.runs().front().attributes.font);
        pango_layout_set_font_description(layout, base);
        pango_font_description_free(base);
    }
    PangoAttrList* attributes = pango_attr_list_new();
    // Pango may otherwise draw a hyphen where it breaks a word, adding a character the text does
    // not have.
    PangoAttribute* noHyphens = pango_attr_insert_hyphens_new(FALSE);
    noHyphens->start_index = 0;
    noHyphens->end_index = PANGO_ATTR_INDEX_TO_TEXT_END;
    pango_attr_list_insert(attributes, noHyphens);
    for (const AttributedText::Run& run : text.runs()) addRunAttributes(attributes, run);
    pango_layout_set_attributes(layout, attributes);
    // The layout holds its own reference to the list, so ours is dropped.
    pango_attr_list_unref(attributes);
    pango_layout_set_text(layout, text.string().data(), static_cast<int>(text.size()));
    return layout;
}

}  // namespace

TextLayout::TextLayout(const AttributedText& text, double width) {
    const ParagraphStyle style = text.paragraph();
    // Rounded down so that the wrap width is not larger than the box; 100 becomes 102400 units.
    // Zero or a negative width means no wrapping.
    const int wrapWidth = width > 0 ? static_cast<int>(std::floor(width * PANGO_SCALE)) : -1;
    // Wrapping makes pango shape twice. Most page texts are one short line:
    // when a left-aligned text is one line that fits unbounded, the wrapped layout
    // would be that same line, so the unbounded one stands.
    const bool alignedLeft = style.alignment == TextAlignment::left || style.alignment == TextAlignment::natural;
    // Centred, right-aligned and justified lines are placed relative to the layout width, so they
    // need the bounded layout even when they fit on one line.
    if (wrapWidth > 0 && alignedLeft) {
        layout_ = newLayout(text, style, -1);
        PangoRectangle logical;
        pango_layout_get_extents(layout_, nullptr, &logical);
        if (pango_layout_get_line_count(layout_) != 1 || logical.x + logical.width > wrapWidth) {
            g_object_unref(layout_);
            layout_ = nullptr;
        }
    }
    if (!layout_) layout_ = newLayout(text, style, wrapWidth);

    // Lines are stacked here rather than by pango, so that paragraph spacing
    // and line spacing follow the paragraph style exactly.
    PangoLayoutIter* iter = pango_layout_get_iter(layout_);
    double top = 0;
    do {
        // Pango has at least one line even for empty text, which is why the loop can test at its
        // end.
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const int baseline = pango_layout_iter_get_baseline(iter);
        if (!lines_.empty()) {
            // With the previous bottom at 12, a line spacing of 2 and 6 after a paragraph, the
            // next line starts at 14 within the paragraph and at 20 in a new one.
            top = lines_.back().bottom() + style.lineSpacing;
            if (line->is_paragraph_start) top += style.after;
            // A line ends where the next begins, so a line break or a space at the wrap belongs to
            // the line before it and the byte ranges leave no gaps.
            lines_.back().end = static_cast<size_t>(line->start_index);
        }
        Line placed;
        placed.top = top;
        placed.height = fromPango(logical.height);
        // Pango gives the baseline from the top of the layout; subtracting the line's own top
        // makes it usable at the new position.
        placed.baseline = fromPango(baseline - logical.y);
        placed.x = fromPango(logical.x);
        placed.width = fromPango(logical.width);
        placed.begin = static_cast<size_t>(line->start_index);
        placed.end = text.size();
        lines_.push_back(placed);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    // Drops the one empty line, so that empty text has no width and no fitting lines.
    if (text.empty()) lines_.clear();
}

TextLayout::~TextLayout() { g_object_unref(layout_); }

double TextLayout::width() const {
    double widest = 0;
    for (const Line& line : lines_) widest = std::max(widest, line.width);
    return widest;
}

// Counts whole lines from the top and stops at the first that reaches below the box. With bottoms
// at 12, 26 and 40, a height of 30 holds two lines.
size_t TextLayout::fittingLines(double boxHeight) const {
    // A hair of tolerance so that a box of exactly the measured height holds every line.
    constexpr double tolerance = 1e-6;
    size_t count = 0;
    while (count < lines_.size() && lines_[count].bottom() <= boxHeight + tolerance) ++count;
    return count;
}

// The result is a byte offset: the text from there on is what did not fit. It is 0 when not even
// the first line fits.
size_t TextLayout::visibleLength(double boxHeight) const {
    const size_t count = fittingLines(boxHeight);
    return count == 0 ? 0 : lines_[count - 1].end;
}

void TextLayout::draw(_cairo* cr, double x, double y, double boxHeight) const {
    const size_t count = fittingLines(boxHeight);
    GSList* node = pango_layout_get_lines_readonly(layout_);
    for (size_t i = 0; i < count && node; ++i, node = node->next) {
        const Line& line = lines_[i];
        // Pango draws a line from the current point, taken as the left end of its baseline. line.x
        // carries the shift of centred or right-aligned lines.
        cairo_move_to(cr, x + line.x, y + line.top + line.baseline);
        pango_cairo_show_layout_line(cr, static_cast<PangoLayoutLine*>(node->data));
    }
}

}  // namespace quirewell::platform
