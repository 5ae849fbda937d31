#include "core/render/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

#include "core/render/Fonts.h"
#include "core/render/FontPins.h"
#include "core/render/LineDrawing.h"

namespace quirewell {
namespace {

constexpr double fromPango(int units) { return static_cast<double>(units) / PANGO_SCALE; }

guint16 channel(double component) {
    return static_cast<guint16>(std::lround(std::clamp(component, 0.0, 1.0) * 65535.0));
}

void insert(PangoAttrList* list, PangoAttribute* attribute, guint begin, guint end) {
    attribute->start_index = begin;
    attribute->end_index = end;
    pango_attr_list_insert(list, attribute);
}

void addRunAttributes(PangoAttrList* list, const TextAttributes& attributes, guint begin, guint end) {
    PangoFontDescription* description = Fonts::describe(attributes.font);
    insert(list, pango_attr_font_desc_new(description), begin, end);
    pango_font_description_free(description);
    const Color& color = attributes.color;
    insert(list, pango_attr_foreground_new(channel(color.red), channel(color.green), channel(color.blue)), begin, end);
    if (color.alpha < 1) insert(list, pango_attr_foreground_alpha_new(channel(color.alpha)), begin, end);
    if (attributes.font.monospacedDigits) insert(list, pango_attr_font_features_new("tnum=1"), begin, end);
    if (attributes.underline) insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), begin, end);
}

PangoAttrList* newAttributeList() {
    PangoAttrList* list = pango_attr_list_new();
    insert(list, pango_attr_insert_hyphens_new(FALSE), 0, PANGO_ATTR_INDEX_TO_TEXT_END);
    return list;
}

// Most page texts are in one style, and pages repeat a few styles: the list of
// a one-run text reaches to the text's end whatever its length, so each thread
// builds it once per font and colour.
class StyleAttributeLists {
public:
    ~StyleAttributeLists() {
        for (auto& entry : entries_) pango_attr_list_unref(entry.second);
    }
    PangoAttrList* forStyle(const TextAttributes& attributes) {
        for (auto& entry : entries_)
            if (entry.first.font == attributes.font && entry.first.color == attributes.color &&
                entry.first.underline == attributes.underline)
                return entry.second;
        if (entries_.size() == capacity) {
            pango_attr_list_unref(entries_.front().second);
            entries_.erase(entries_.begin());
        }
        PangoAttrList* list = newAttributeList();
        addRunAttributes(list, attributes, 0, PANGO_ATTR_INDEX_TO_TEXT_END);
        entries_.emplace_back(attributes, list);
        return list;
    }

private:
    static constexpr size_t capacity = 32;
    std::vector<std::pair<TextAttributes, PangoAttrList*>> entries_;
};

// Sets the text's attributes on the layout.
void setAttributes(PangoLayout* layout, const AttributedText& text) {
    if (text.runs().size() == 1) {
        thread_local StyleAttributeLists lists;
        pango_layout_set_attributes(layout, lists.forStyle(text.runs().front().attributes));
        return;
    }
    PangoAttrList* attributes = newAttributeList();
    for (const AttributedText::Run& run : text.runs())
        addRunAttributes(attributes, run.attributes, static_cast<guint>(run.begin), static_cast<guint>(run.end));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
}

PangoAlignment pangoAlignment(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::center: return PANGO_ALIGN_CENTER;
        case TextAlignment::right: return PANGO_ALIGN_RIGHT;
        default: return PANGO_ALIGN_LEFT;
    }
}

// Gives a layout of the thread's context the text, its style and the width;
// every setting is made each time, so a reused layout lays out as a new one.
void prepareLayout(PangoLayout* layout, const AttributedText& text, const ParagraphStyle& style, int width) {
    pango_layout_set_auto_dir(layout, FALSE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, pangoAlignment(style.alignment));
    pango_layout_set_justify(layout, style.alignment == TextAlignment::justified);
    pango_layout_set_width(layout, width);
    if (!text.runs().empty()) {
        PangoFontDescription* base = Fonts::describe(text.runs().front().attributes.font);
        pango_layout_set_font_description(layout, base);
        pango_font_description_free(base);
    } else {
        pango_layout_set_font_description(layout, nullptr);
    }
    setAttributes(layout, text);
    pango_layout_set_text(layout, text.string().data(), static_cast<int>(text.size()));
}

// A paragraph separator always makes a second line.
bool hasParagraphBreak(const std::string& s) { return s.find_first_of("\n\r") != std::string::npos; }

}  // namespace

// Pango's font maps are not thread-safe, and a font whose last reference goes
// on another thread is finalized there, in the midst of the font map of the
// thread that made it, which may be looking the same font up. So a drawing
// layout let go on another thread goes back to its own, which lets go of what
// came back each time it lays out, and at its exit.
class TextLayout::Returns {
public:
    void give(PangoLayout* layout) {
        {
            std::lock_guard lock(mutex_);
            if (!closed_) {
                waiting_.push_back(layout);
                pending_.store(true, std::memory_order_release);
                return;
            }
        }
        letGoOrphan(layout);
    }
    // On the owning thread.
    void letGo() {
        if (!pending_.load(std::memory_order_acquire)) return;
        for (PangoLayout* layout : take(false)) g_object_unref(layout);
    }
    // At the owning thread's exit; what comes back later is let go where it ends.
    void close() {
        for (PangoLayout* layout : take(true)) g_object_unref(layout);
    }

private:
    std::vector<PangoLayout*> take(bool closing) {
        std::lock_guard lock(mutex_);
        closed_ = closed_ || closing;
        pending_.store(false, std::memory_order_relaxed);
        return std::exchange(waiting_, {});
    }
    // The thread is gone, and its font map with it but for what its layouts
    // hold: one of them at a time.
    static void letGoOrphan(PangoLayout* layout) {
        static std::mutex orphans;
        std::lock_guard lock(orphans);
        g_object_unref(layout);
    }

    std::mutex mutex_;
    std::vector<PangoLayout*> waiting_;
    std::atomic<bool> pending_{false};
    bool closed_ = false;
};

namespace {

thread_local TextLayout::Returns* threadReturns = nullptr;

// The thread's returns, made after its fonts, so that they close before the
// fonts go at the thread's exit.
const std::shared_ptr<TextLayout::Returns>& ownReturns() {
    Fonts::context();
    struct Own {
        std::shared_ptr<TextLayout::Returns> returns = std::make_shared<TextLayout::Returns>();
        Own() { threadReturns = returns.get(); }
        ~Own() {
            threadReturns = nullptr;
            returns->close();
        }
    };
    thread_local Own own;
    return own.returns;
}

// Measuring keeps nothing of the layout, so each thread measures in one.
PangoLayout* measuringLayout() {
    struct Scratch {
        PangoLayout* layout = pango_layout_new(Fonts::context());
        ~Scratch() { g_object_unref(layout); }
    };
    thread_local Scratch scratch;
    return scratch.layout;
}

// Each run's cairo font, which pango makes the first time it is asked for
// it (measuring asked already), is held for the process, as it is shared with
// the other threads' fonts of the same face and size (core/render/FontPins).
// Drawing only reads it.
void holdRunFonts(PangoLayout* layout) {
    for (GSList* lines = pango_layout_get_lines_readonly(layout); lines; lines = lines->next)
        for (GSList* node = static_cast<PangoLayoutLine*>(lines->data)->runs; node; node = node->next) {
            PangoFont* font = static_cast<PangoGlyphItem*>(node->data)->item->analysis.font;
            if (font) FontPins::hold(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)));
        }
}

}  // namespace

TextLayout::TextLayout(const AttributedText& text, double width, Use use) {
    ownReturns()->letGo();
    PangoLayout* layout = use == Use::drawing ? pango_layout_new(Fonts::context()) : measuringLayout();
    const ParagraphStyle style = text.paragraph();
    const int wrapWidth = width > 0 ? static_cast<int>(std::floor(width * PANGO_SCALE)) : -1;
    // Wrapping makes pango shape twice. Most page texts are one short line:
    // when a left-aligned text is one line that fits unbounded, the wrapped layout
    // would be that same line, so the unbounded one stands.
    const bool alignedLeft = style.alignment == TextAlignment::left || style.alignment == TextAlignment::natural;
    const bool unwrappable = alignedLeft && !hasParagraphBreak(text.string());
    if (wrapWidth > 0 && unwrappable) {
        prepareLayout(layout, text, style, -1);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        const bool laidOut = pango_layout_get_line_count(layout) == 1 && logical.x + logical.width <= wrapWidth;
        if (!laidOut) pango_layout_set_width(layout, wrapWidth);
    } else {
        prepareLayout(layout, text, style, wrapWidth);
        if (wrapWidth <= 0 && unwrappable && pango_layout_get_line_count(layout) == 1) {
            PangoRectangle logical;
            pango_layout_get_extents(layout, nullptr, &logical);
            unwrappedExtent_ = logical.x + logical.width;
        }
    }
    stackLines(layout, text, style);
    holdRunFonts(layout);
    if (use == Use::drawing) {
        layout_ = layout;
        returns_ = ownReturns();
        findStandIns();
    }
}

void TextLayout::stackLines(_PangoLayout* layout, const AttributedText& text, const ParagraphStyle& style) {
    // Lines are stacked here rather than by pango, so that paragraph spacing
    // and line spacing follow the paragraph style exactly.
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    double top = 0;
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const int baseline = pango_layout_iter_get_baseline(iter);
        if (!lines_.empty()) {
            top = lines_.back().bottom() + style.lineSpacing;
            if (line->is_paragraph_start) top += style.after;
            lines_.back().end = static_cast<size_t>(line->start_index);
        }
        Line placed;
        placed.top = top;
        placed.height = fromPango(logical.height);
        placed.baseline = fromPango(baseline - logical.y);
        placed.x = fromPango(logical.x);
        placed.width = fromPango(logical.width);
        placed.begin = static_cast<size_t>(line->start_index);
        placed.end = text.size();
        lines_.push_back(placed);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    if (text.empty()) lines_.clear();
}

TextLayout::~TextLayout() {
    if (!layout_) return;
    if (returns_.get() == threadReturns)
        g_object_unref(layout_);
    else
        returns_->give(layout_);
}

bool TextLayout::standsAt(double width) const {
    return unwrappedExtent_ >= 0 && width > 0 && unwrappedExtent_ <= static_cast<int>(std::floor(width * PANGO_SCALE));
}

double TextLayout::width() const {
    double widest = 0;
    for (const Line& line : lines_) widest = std::max(widest, line.width);
    return widest;
}

size_t TextLayout::fittingLines(double boxHeight) const {
    // A hair of tolerance so that a box of exactly the measured height holds every line.
    constexpr double tolerance = 1e-6;
    size_t count = 0;
    while (count < lines_.size() && lines_[count].bottom() <= boxHeight + tolerance) ++count;
    return count;
}

size_t TextLayout::visibleLength(double boxHeight) const {
    const size_t count = fittingLines(boxHeight);
    return count == 0 ? 0 : lines_[count - 1].end;
}

namespace {

// cairo draws colour glyphs as pictures and keeps no text for them. Each run
// of them gets a stand-in: one glyph of an invisible font that carries the
// run's text into the PDF's text layer, its font stretched sideways to the
// run's width at the run's height. Every stand-in glyph is half an em wide:
// readers take the size of a Type 3 font's text from its glyphs' widths, and
// this width makes it the run's size, so its words join the line's.
//
// One glyph per text (indexed by a hash of it), so that a reader mapping
// glyphs to text finds each sequence.
constexpr double standInWidth = 0.5;

cairo_status_t drawStandIn(cairo_scaled_font_t*, unsigned long, cairo_t* cr, cairo_text_extents_t* extents) {
    extents->x_advance = standInWidth;
    // cairo writes no glyph without ink: two specks the picture covers, which
    // give the glyph the height of a line of text.
    cairo_rectangle(cr, standInWidth / 2, -0.8, 0.001, 0.001);
    cairo_rectangle(cr, standInWidth / 2, 0.2, 0.001, 0.001);
    cairo_fill(cr);
    return CAIRO_STATUS_SUCCESS;
}

cairo_font_face_t* standInFace() {
    static cairo_font_face_t* const face = [] {
        cairo_font_face_t* made = cairo_user_font_face_create();
        cairo_user_font_face_set_render_glyph_func(made, drawStandIn);
        return made;
    }();
    return face;
}

unsigned long standInGlyph(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (const char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
}

bool isColourFont(PangoFont* font) {
    PangoFontFace* face = font ? pango_font_get_face(font) : nullptr;
    PangoFontFamily* family = face ? pango_font_face_get_family(face) : nullptr;
    const char* name = family ? pango_font_family_get_name(family) : nullptr;
    return name && std::strcmp(name, Fonts::colourEmojiFamily) == 0;
}

void drawStandIn(cairo_t* cr, std::string_view runText, double width, double size, double x, double baseline) {
    cairo_save(cr);
    cairo_set_font_face(cr, standInFace());
    // The default options whatever font the line before left set, so that a
    // document has one stand-in font per size.
    static cairo_font_options_t* const defaults = cairo_font_options_create();
    cairo_set_font_options(cr, defaults);
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, width / standInWidth, size > 0 ? size : 1);
    cairo_set_font_matrix(cr, &matrix);
    FontPins::holdCurrent(cr);
    const cairo_glyph_t glyph{standInGlyph(runText), x, baseline};
    const cairo_text_cluster_t cluster{static_cast<int>(runText.size()), 1};
    cairo_show_text_glyphs(cr, runText.data(), static_cast<int>(runText.size()), &glyph, 1, &cluster, 1,
                           cairo_text_cluster_flags_t{});
    cairo_restore(cr);
}

}  // namespace

// Found where the layout is made: asking a font for its face reads the font
// map of the thread that made it.
void TextLayout::findStandIns() {
    size_t index = 0;
    for (GSList* lines = pango_layout_get_lines_readonly(layout_); lines; lines = lines->next, ++index) {
        const auto* line = static_cast<PangoLayoutLine*>(lines->data);
        int advance = 0;
        for (GSList* node = line->runs; node; node = node->next) {
            const auto* run = static_cast<PangoGlyphItem*>(node->data);
            const int width = pango_glyph_string_get_width(run->glyphs);
            const PangoItem* item = run->item;
            if (width > 0 && item->length > 0 && isColourFont(item->analysis.font)) {
                PangoFontDescription* description = pango_font_describe(item->analysis.font);
                const double size = fromPango(pango_font_description_get_size(description));
                pango_font_description_free(description);
                standIns_.push_back({index, fromPango(advance), fromPango(width), static_cast<size_t>(item->offset),
                                     static_cast<size_t>(item->offset + item->length), size});
            }
            advance += width;
        }
    }
}

void TextLayout::draw(_cairo* cr, double x, double y, double boxHeight) const {
    if (!layout_) return;
    const size_t count = fittingLines(boxHeight);
    const char* text = pango_layout_get_text(layout_);
    cairo_pattern_t* outer = cairo_pattern_reference(cairo_get_source(cr));
    GSList* node = pango_layout_get_lines_readonly(layout_);
    for (size_t i = 0; i < count && node; ++i, node = node->next) {
        const Line& line = lines_[i];
        auto* pangoLine = static_cast<PangoLayoutLine*>(node->data);
        // Drawn first, so the pictures of the glyphs lie over the stand-ins.
        for (const StandIn& standIn : standIns_) {
            if (standIn.line != i) continue;
            if (cairo_get_source(cr) != outer) cairo_set_source(cr, outer);
            drawStandIn(cr, std::string_view(text + standIn.begin, standIn.end - standIn.begin), standIn.width,
                        standIn.size, x + line.x + standIn.x, y + line.top + line.baseline);
        }
        cairo_move_to(cr, x + line.x, y + line.top + line.baseline);
        LineDrawing::draw(cr, pangoLine, outer);
    }
    if (cairo_get_source(cr) != outer) cairo_set_source(cr, outer);
    cairo_pattern_destroy(outer);
}

}  // namespace quirewell
