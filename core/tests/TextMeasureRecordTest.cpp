// Measurements of a few hundred varied texts, recorded from an earlier layout
// code, so that speeding up measuring can never move a line break or change a
// height or width. Run with QUIREWELL_PRINT_MEASURES=1 to print the rows
// afresh (only when a change of results is intended).

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <hb.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/pdf/TextMeasure.h"
#include "core/render/Fonts.h"
#include "core/render/TextLayout.h"

namespace quirewell {
namespace {

// Recorded rows refer to texts by number, so adding, removing or reordering pieces changes what
// those numbers mean and calls for a new record.
const char* const pieces[] = {
    "Are we still on for dinner tomorrow at seven?",
    "I can bring dessert.",
    "ok",
    "Café crème, déjà vu, naïve façade, São Paulo, ñandú, Ærøskøbing.",
    "e\u0301 a\u0300 i\u0301 o\u0302\u0323 n\u0303 u\u0308",  // combining marks
    "😀 👍🏽 👨‍👩‍👧‍👦 🇧🇷 ❤️ 🎉",
    "مرحبا، كيف حالك اليوم؟",
    "שלום, מה שלומך?",
    "明日の夕食はまだ大丈夫ですか？七時に行きます。",
    "你好，我们明天见。",
    "안녕하세요, 내일 봐요.",
    "Supercalifragilisticexpialidocious_and_an_even_longer_word_without_any_spaces_at_all",
    "https://example.com/a/very/long/path?with=query&and=more#fragment",
    "Line one\nLine two\n\nLine four after an empty one",
    "tabs\tand\tspaces   between",
    "12:45 — 3.14159 × 2 = 6.28318; 1/2 ½ “quotes” ‘single’ …",
    "ffi ffl fi fl Th st",
    "Привет, как дела? Ελληνικά κείμενα.",
    "สวัสดีครับ วันนี้เป็นอย่างไรบ้าง",
    "नमस्ते, आप कैसे हैं?",
    "  leading and trailing spaces  ",
    "A",
};

// The 22 pieces come first, followed by a pair and a triple for each, 66 texts in all.
std::vector<std::string> sampleTexts() {
    constexpr size_t count = sizeof(pieces) / sizeof(pieces[0]);
    std::vector<std::string> texts(std::begin(pieces), std::end(pieces));
    // Pairs and triples mix scripts within one text and make longer messages.
    for (size_t i = 0; i < count; ++i) {
        // 7, like 5 and 3 below, shares no factor with 22, so each formula reaches every piece
        // exactly once. For i = 0 the pair is pieces 0 and 3, and the triple is pieces 1, 0 and 2.
        texts.push_back(std::string(pieces[i]) + " " + pieces[(i * 7 + 3) % count]);
        texts.push_back(std::string(pieces[(i * 5 + 1) % count]) + " " + pieces[i] + " " + pieces[(i * 3 + 2) % count]);
    }
    return texts;
}

// The position in this list is the style number in the recorded rows, so the order must not
// change. The four differ in font, alignment, line spacing and space after the paragraph.
std::vector<TextAttributes> sampleStyles() {
    const auto with = [](Font font, TextAlignment alignment, double lineSpacing, double after) {
        return TextAttributes{font, Ink::text, Styled::paragraph(alignment, lineSpacing, after), std::nullopt};
    };
    return {
        with(Font::system(10.5), TextAlignment::left, 1.5, 0),
        with(Font::system(14, FontWeight::bold).withItalic(), TextAlignment::center, 0, 4),
        with(Font::serif(11), TextAlignment::justified, 2, 6),
        with(Font::monospaced(9).withMonospacedDigits(), TextAlignment::right, 0, 0),
    };
}

// A text in one style, or, for the mixed style, its halves in two.
AttributedText styledText(const std::string& s, size_t style) {
    const auto styles = sampleStyles();
    // Numbers 0 to 3 are the plain styles; a higher one falls through to the mixed text.
    if (style < styles.size()) return AttributedText(s, styles[style]);
    // Counted in bytes, then moved past UTF-8 continuation bytes so that no character is torn in
    // two. "ok" splits into "o" and "k"; for "A" the half is 0 and the first part is empty.
    size_t half = s.size() / 2;
    while (half < s.size() && (static_cast<unsigned char>(s[half]) & 0xC0) == 0x80) ++half;
    AttributedText mixed(s.substr(0, half), styles[0]);
    TextAttributes medium = styles[0];
    medium.font.weight = FontWeight::medium;
    medium.color = Color{0.2, 0.4, 0.8, 0.5};
    medium.link = "https://example.com";
    return mixed.append(s.substr(half), medium);
}

// One recorded row: the first three fields say what to measure, the rest are the results. Lengths
// are whole numbers of 1/1024 point, so that rows can be printed, stored and compared exactly.
struct Measured {
    size_t text, style;
    int width;
    long lines, height, naturalWidth, suggestedWidth, suggestedHeight;
    // Shows a line break that moved even where the number of lines and the height stay the same.
    std::string lineStarts;

    // Compares every field, including the ones that identify the row.
    friend bool operator==(const Measured&, const Measured&) = default;
};

Measured measure(const std::vector<std::string>& texts, size_t text, size_t style, int width) {
    const AttributedText attributed = styledText(texts[text], style);
    const TextLayout layout(attributed, width);
    std::string starts;
    // Each start is followed by a space, the last one too: lines starting at 0 and 6 give "0 6 ".
    for (const auto& line : layout.lines()) starts += std::to_string(line.begin) + " ";
    // Measured through a second entry point beside the layout, so that a change in either one
    // shows.
    const Size suggested = TextMeasure::suggestedSize(attributed, width);
    // 10.5 points become 10752; differences well below a thousandth of a point mostly vanish in
    // the rounding.
    const auto units = [](double points) { return std::lround(points * 1024); };
    return Measured{text,
                    style,
                    width,
                    static_cast<long>(layout.lines().size()),
                    units(layout.height()),
                    units(layout.width()),
                    units(suggested.width),
                    units(suggested.height),
                    starts};
}

#include "core/tests/TextMeasureRecord.inc"

// What the measurements depend on besides the code: a differing recorded row is
// most often an upgraded font or shaper, which this names.
std::string installedVersions() {
    // Sorted by family, so the message reads the same whatever the order of the files. If several
    // files share a family, the first one's version is kept.
    std::map<std::string, std::string> families;
    for (const std::string& file : Fonts::pinnedFiles()) {
        int count = 0;
        FcPattern* face =
            FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &count);
        if (!face) continue;
        FcChar8* family = nullptr;
        int version = 0;
        if (FcPatternGetString(face, FC_FAMILY, 0, &family) == FcResultMatch &&
            FcPatternGetInteger(face, FC_FONTVERSION, 0, &version) == FcResultMatch) {
            char text[32];
            // The version is a fixed-point number with 16 bits after the point: 0x00028000 gives 2
            // and 32768 / 65.536 = 500, printed as "2.500".
            std::snprintf(text, sizeof text, "%d.%03ld", version >> 16, std::lround((version & 0xFFFF) / 65.536));
            // The name belongs to the pattern, so it has to be copied before the pattern is
            // destroyed below.
            families.emplace(reinterpret_cast<const char*>(family), text);
        }
        FcPatternDestroy(face);
    }
    std::string out = std::string("HarfBuzz ") + hb_version_string() + "; fonts:";
    for (const auto& [family, version] : families) out += " " + family + " " + version + ",";
    // Removes the comma after the last family, or the colon of "fonts:" if no family was found.
    out.pop_back();
    return out;
}

constexpr int widths[] = {0, 90, 420};
// The four plain styles and the mixed one; must grow along with sampleStyles().
constexpr size_t styleCount = 5;

TEST(TextMeasureRecord, MeasuresAsRecorded) {
    const auto texts = sampleTexts();
    // Any value of the variable will do, even an empty one. The rows are printed as initialisers
    // of Measured in field order, ready to be stored, and the test then skips the comparison.
    if (std::getenv("QUIREWELL_PRINT_MEASURES")) {
        for (size_t t = 0; t < texts.size(); ++t)
            for (size_t s = 0; s < styleCount; ++s)
                for (int w : widths) {
                    const Measured m = measure(texts, t, s, w);
                    std::printf("{%zu, %zu, %d, %ld, %ld, %ld, %ld, %ld, \"%s\"},\n", m.text, m.style, m.width,
                                m.lines, m.height, m.naturalWidth, m.suggestedWidth, m.suggestedHeight,
                                m.lineStarts.c_str());
                }
        GTEST_SKIP() << "printed the measurements";
    }
    // 66 texts * 5 styles * 3 widths = 990 rows. Checked first, so that a change to the texts,
    // styles or widths without a new record stops here instead of giving hundreds of misleading
    // differences.
    ASSERT_EQ(std::size(recorded), texts.size() * styleCount * std::size(widths));
    bool allAsRecorded = true;
    for (const Measured& expected : recorded) {
        // Each row names its own text, style and width, so the order of the rows does not matter.
        const Measured measured = measure(texts, expected.text, expected.style, expected.width);
        EXPECT_EQ(measured, expected) << "text " << expected.text << " style " << expected.style << " width "
                                      << expected.width << ": " << texts[expected.text];
        // Collected over all rows so that the installed versions are looked up and reported once,
        // after the single differences.
        allAsRecorded = allAsRecorded && measured == expected;
    }
    EXPECT_TRUE(allAsRecorded) << "measured with " << installedVersions();
}

}  // namespace
}  // namespace quirewell
