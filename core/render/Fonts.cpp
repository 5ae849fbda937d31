/*
 * Loads a fixed set of font files into a fontconfig configuration of its own and gives each thread
 * a pango context that resolves fonts through it. The configuration is built once, on first need,
 * and shared by the threads; a thread's font map and context are built on its first call of
 * context() and point at it. The family lists that describe() puts into a description are written
 * for this configuration, so a description used with some other context would resolve against
 * other fonts.
 */
#include "core/render/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

namespace quirewell::Fonts {
namespace {

// Only these files take part; the directories hold other faces as well.
constexpr const char* configuration = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/opentype/inter</dir>
  <dir>/usr/share/fonts/truetype/noto</dir>
  <dir>/usr/share/fonts/opentype/noto</dir>
  <dir>/usr/share/fonts/truetype/jetbrains-mono</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <!-- Pango asks for the generic "emoji" family for emoji sequences. -->
  <alias binding="same">
    <family>emoji</family>
    <prefer><family>Noto Color Emoji</family></prefer>
  </alias>
  <!-- The colour emoji face is a bitmap font: scale its strikes to the size asked for. -->
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <test name="pixelsizefixupfactor" compare="not_eq"><double>1.0</double></test>
    <edit name="matrix" mode="assign">
      <times>
        <name>matrix</name>
        <matrix>
          <name>pixelsizefixupfactor</name> <double>0</double>
          <double>0</double> <name>pixelsizefixupfactor</name>
        </matrix>
      </times>
    </edit>
    <edit name="size" mode="assign">
      <divide><name>size</name><name>pixelsizefixupfactor</name></divide>
    </edit>
  </match>
  <selectfont>
    <acceptfont>
      <glob>/usr/share/fonts/opentype/inter/Inter-*</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSerif-*</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSans*</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf</glob>
      <glob>/usr/share/fonts/opentype/noto/NotoSansCJK-*</glob>
      <glob>/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-*</glob>
    </acceptfont>
    <rejectfont>
      <glob>*</glob>
    </rejectfont>
  </selectfont>
</fontconfig>
)";

// QUIREWELL_INTER_FOLDER names a folder whose Inter faces take the place of
// the installed ones: how another computer's fonts are tried on this one.
std::string configurationText() {
    std::string text = configuration;
    const char* folder = std::getenv("QUIREWELL_INTER_FOLDER");
    if (!folder || !*folder) return text;
    constexpr std::string_view installed = "/usr/share/fonts/opentype/inter";
    // Two places change: the directory entry and the accept pattern. With /tmp/f they become
    // /tmp/f and /tmp/f/Inter-*. If only the directory changed, the folder's files would fall to
    // the reject pattern *, which drops whatever no accept pattern names.
    for (size_t at = text.find(installed); at != std::string::npos; at = text.find(installed, at + 1))
        text.replace(at, installed.size(), folder);
    return text;
}

// The static's initializer runs once even when several threads arrive together, so the environment
// variable is read a single time and later changes to it have no effect. The result is not made
// fontconfig's current configuration, and it is never destroyed, because font maps and
// pinnedFiles() go on using it.
FcConfig* pinnedConfiguration() {
    static FcConfig* config = [] {
        FcConfig* c = FcConfigCreate();
        const std::string text = configurationText();
        if (!FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8*>(text.c_str()), FcTrue) ||
            !FcConfigBuildFonts(c)) {
            // An empty configuration still lays text out (with missing glyphs),
            // and it never reaches for the machine's other fonts.
            FcConfigDestroy(c);
            c = FcConfigCreate();
        }
        return c;
    }();
    return config;
}

struct ThreadFonts {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;

    ThreadFonts() {
        fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        // Set before the context is made and before any font is looked up, so that no lookup goes
        // to the default configuration.
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), pinnedConfiguration());
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap), 72.0);
        context = pango_font_map_create_context(fontMap);

        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        // pango keeps its own copy, so the options can be freed right after. Set on the context,
        // they override what a target surface would suggest, which keeps measured and drawn text
        // alike.
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);

        pango_cairo_context_set_resolution(context, 72.0);
        // Advances stay fractional: rounding each one would add up along a line and could move its
        // break.
        pango_context_set_round_glyph_positions(context, FALSE);
        pango_context_set_language(context, pango_language_from_string("en-us"));
        pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
        pango_context_set_base_gravity(context, PANGO_GRAVITY_SOUTH);
    }
    // Gives back the two references the constructor received, the context's first because it was
    // made from the map.
    ~ThreadFonts() {
        g_object_unref(context);
        g_object_unref(fontMap);
    }
    ThreadFonts(const ThreadFonts&) = delete;
    ThreadFonts& operator=(const ThreadFonts&) = delete;
};

}  // namespace

// The pointer is borrowed from the thread's own pair: callers must not unref it, keep it past the
// thread's end or use it on another thread.
_PangoContext* context() {
    thread_local ThreadFonts fonts;
    return fonts.context;
}

// The order within a list is the order of fallback. The monospaced list names Noto Sans Mono
// before Noto Sans, so a character JetBrains Mono lacks is first sought in another fixed-width
// face.
const char* families(Font::Design design) {
    switch (design) {
        case Font::Design::serif: return "Noto Serif,Noto Sans,Noto Sans CJK JP,Noto Color Emoji";
        case Font::Design::monospaced: return "JetBrains Mono,Noto Sans Mono,Noto Sans,Noto Sans CJK JP,Noto Color Emoji";
        // Goes on to the return below the switch, which also answers for a value outside the
        // enumeration.
        case Font::Design::system: break;
    }
    return "Inter,Noto Sans,Noto Sans CJK JP,Noto Color Emoji";
}

_PangoFontDescription* describe(const Font& font) {
    PangoFontDescription* description = pango_font_description_new();
    // The static variant stores the pointer without copying the text, which holds because
    // families() returns string literals.
    pango_font_description_set_family_static(description, families(font.design));
    pango_font_description_set_weight(description, static_cast<PangoWeight>(font.weight));
    pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in pango units, 1024 to a device unit, and is not scaled by the
    // resolution: size 12 becomes 12288.
    pango_font_description_set_absolute_size(description, font.size * PANGO_SCALE);
    return description;
}

std::vector<std::string> pinnedFiles() {
    std::vector<std::string> files;
    FcFontSet* set = FcConfigGetFonts(pinnedConfiguration(), FcSetSystem);
    if (!set) return files;
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        // fontconfig lists faces, not files, so the path of a collection can occur more than once.
        // The string belongs to the pattern, hence the copy.
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            files.emplace_back(reinterpret_cast<const char*>(file));
    }
    return files;
}

}  // namespace quirewell::Fonts
