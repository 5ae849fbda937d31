/*
 * Finds the pages on which a saved PDF differs from a fresh render, in two ways. `textDifferences`
 * and `differences` pair pages by number, and the latter goes from the cheapest test to the
 * dearest: text, size, then pixels. `shown` and `partings` instead join all pages into one run of
 * words and one of pictures, with an end offset per page, so content that merely moved across a
 * page break is no difference. Page texts pass through `normalized` before they are compared in
 * either way.
 */
#include "core/pdf/PageComparison.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/base/Numeric.h"
#include "core/base/Utf8.h"
#include "core/base/Whitespace.h"
#include "core/intl/Unicode.h"

namespace quirewell::PageComparison {
namespace {

// White space that is a control for grapheme clusters: nothing extends it and
// nothing joins it.
bool isControlSpace(char32_t c) { return (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

constexpr double sizeTolerance = 1e-3;  // points; number writing may differ between PDF writers

// A size missing on either side makes the pages unequal, even when both are missing.
bool sameSize(const std::optional<Size>& a, const std::optional<Size>& b) {
    return a && b && std::fabs(a->width - b->width) <= sizeTolerance &&
           std::fabs(a->height - b->height) <= sizeTolerance;
}

// The page's picture dimensions at one pixel per point; none when the render's
// own page is not a sensible size.
std::optional<std::pair<int, int>> pixels(const Size& size) {
    constexpr int limit = 20000;
    const auto width = Numeric::truncateTo<int>(std::ceil(size.width), 1, limit);
    const auto height = Numeric::truncateTo<int>(std::ceil(size.height), 1, limit);
    if (!width || !height) return std::nullopt;
    return std::pair{*width, *height};
}

}  // namespace

// A space is not written when white space is met but noted in `gap` and written before the next
// kept character, so white space at either end leaves nothing: " a \n b " becomes "a b".
std::string normalized(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool gap = false;
    bool previousJoinsNext = false;
    bool inSpaceCluster = false;  // marks that extend a white-space character belong to it
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const char32_t c = static_cast<unsigned char>(text[i]) < 0x80 ? static_cast<unsigned char>(text[i++])
                                                                       : Utf8::decodeOne(text, i);
        // A mark on a white-space character goes with it, so a space followed by a combining
        // accent yields only a gap. Nothing extends a control, so a mark after a line feed is kept
        // as text.
        if (inSpaceCluster && Unicode::extendsPreviousCharacter(c)) continue;
        inSpaceCluster = false;
        const bool control = isControlSpace(c);
        // White space after a character that joins its successor lies inside that character's
        // cluster and stays in the text; a control such as a line feed splits regardless.
        if (isUnicodeWhitespace(c) && (control || !previousJoinsNext)) {
            gap = true;
            inSpaceCluster = !control;
            previousJoinsNext = false;
            continue;
        }
        if (gap && !out.empty()) out += ' ';
        gap = false;
        // The source bytes are copied as they stand, not encoded again from the decoded character.
        out.append(text.substr(start, i - start));
        previousJoinsNext = Unicode::joinsNextCharacter(c);
    }
    return out;
}

std::vector<int64_t> textDifferences(const PdfPages::Document& file, const PdfPages::Document& render,
                                     const std::set<int>& skipped, const Control& control) {
    std::vector<int64_t> changed;
    // Counting to the longer document visits its extra pages too. An extra page without text is
    // not listed here, because it equals the empty text of the missing page; `differences` does
    // list it.
    const int pages = std::max(file.pageCount(), render.pageCount());
    for (int i = 0; i < pages; ++i) {
        control.throwIfStopped();
        if (skipped.count(i) || normalized(file.pageText(i)) != normalized(render.pageText(i))) changed.push_back(i + 1);
    }
    return changed;
}

Pages differences(const PdfPages::Document& file, const PdfPages::Document& render, const std::set<int>& skipped,
                  const Control& control, const std::function<bool(int)>& sameDrawing) {
    Pages result;
    const int filePages = file.pageCount();
    const int renderPages = render.pageCount();
    for (int i = 0; i < std::max(filePages, renderPages); ++i) {
        control.throwIfStopped();
        if (skipped.count(i)) {
            result.changed.push_back(i + 1);
            result.textDiffers = true;
            continue;
        }
        // The range test comes first, so the callback is asked only about pages both documents
        // have. Skipped pages were dealt with above and cannot be excused by it.
        if (i < filePages && i < renderPages && sameDrawing && sameDrawing(i)) continue;
        const bool textDiffers = normalized(file.pageText(i)) != normalized(render.pageText(i));
        // A page present in one document only is changed even when its text is empty, while
        // `textDiffers` stays false for it.
        bool changed = textDiffers || i >= filePages || i >= renderPages;
        if (!changed) {
            const auto size = render.pageSize(i);
            const auto dimensions = size ? pixels(*size) : std::nullopt;
            if (!dimensions || !sameSize(file.pageSize(i), size)) {
                changed = true;
            } else {
                const auto [width, height] = *dimensions;
                // Both pages are drawn at the render's dimensions, so the two buffers describe the
                // same grid. The comparison is exact: one differing byte, or a picture that could
                // not be drawn, marks the page as changed.
                const auto drawn = file.picture(i, 1.0, width, height);
                const auto expected = render.picture(i, 1.0, width, height);
                result.picturesDrawn += 2;
                changed = !drawn || !expected || drawn->rgba != expected->rgba;
            }
        }
        if (!changed) continue;
        result.changed.push_back(i + 1);
        // Stays false when only sizes or pictures differ, so callers can tell such changes from
        // changed words.
        result.textDiffers = result.textDiffers || textDiffers;
    }
    return result;
}

}  // namespace quirewell::PageComparison

namespace quirewell::PageComparison {
namespace {

// The normal form without its spaces, each `ignored` line taken out first.
std::string compact(std::string_view text, std::string_view ignored) {
    std::string words = normalized(text);
    const std::string line = normalized(ignored);
    // An empty line would be found at once and erase nothing, so the loop below would never end.
    if (!line.empty())
        for (size_t at = words.find(line); at != std::string::npos; at = words.find(line, at))
            words.erase(at, line.size());
    // Spaces go last, because the ignored line is searched for in the spaced normal form.
    std::erase(words, ' ');
    return words;
}

// The 1-based pages of the file where its items part from the render's: the
// pages holding the file's differing run, or where items are missing, the
// pages that begin where they could have stood (an emptied page is one).
template <typename Items>
std::vector<int64_t> partingPages(const Items& file, const std::vector<size_t>& ends, const Items& render) {
    std::vector<int64_t> pages;
    if (file == render) return pages;
    // Strips the common start and end to leave the file's differing run [low, high). For file
    // "abXcd" and render "abcd", prefix and suffix are both 2, so the run is [2, 3); with page
    // ends 2 and 5 only page 2 holds it.
    const size_t prefix = static_cast<size_t>(std::mismatch(file.begin(), file.end(), render.begin(), render.end()).first -
                                              file.begin());
    const size_t suffix = static_cast<size_t>(
        std::mismatch(file.rbegin(), file.rend(), render.rbegin(), render.rend()).first - file.rbegin());
    const size_t shorter = std::min(file.size(), render.size());
    // The suffix is capped so that it cannot overlap the prefix. File "aa" against render "aaa"
    // matches 2 from both ends; the cap makes the suffix 0 and low = high = 2, meaning that the
    // file lacks something.
    const size_t low = prefix, high = file.size() - std::min(suffix, shorter - prefix);
    for (size_t i = 0; i < ends.size(); ++i) {
        const size_t start = i == 0 ? 0 : ends[i - 1];
        const bool holdsRun = low < high && start < high && ends[i] > low;
        // With repeated items the missing one could have stood in several places, so the uncapped
        // suffix gives the earliest: in the "aa" case, a page starting anywhere from 0 to 2
        // counts.
        const bool beginsInGap = low == high && start >= file.size() - std::min(suffix, file.size()) && start <= low;
        if (holdsRun || beginsInGap) pages.push_back(static_cast<int64_t>(i) + 1);
    }
    // Items are missing from inside a page, so no page begins there. The page holding `low` is
    // named instead, the last one when `low` is at the very end, and page 1 when the file has no
    // pages.
    if (pages.empty()) {
        const auto holding = std::upper_bound(ends.begin(), ends.end(), low);
        pages.push_back(holding == ends.end() ? std::max<int64_t>(1, static_cast<int64_t>(ends.size()))
                                              : static_cast<int64_t>(holding - ends.begin()) + 1);
    }
    return pages;
}

}  // namespace

Shown shown(const PdfPages::Document& document, const std::vector<std::optional<PdfStructure::Drawing>>& drawings,
            const Rect& body, std::string_view ignored, const Control& control) {
    Shown result;
    for (int i = 0; i < document.pageCount(); ++i) {
        control.throwIfStopped();
        const auto& drawing = static_cast<size_t>(i) < drawings.size() ? drawings[static_cast<size_t>(i)] : std::nullopt;
        if (drawing) {
            result.words += compact(document.pageText(i, body), ignored);
            result.pictures.insert(result.pictures.end(), drawing->pictures.begin(), drawing->pictures.end());
        }
        // Pushed for pages without a drawing too, with the previous end repeated, so that the
        // index of an end is its page's index.
        result.wordEnds.push_back(result.words.size());
        result.pictureEnds.push_back(result.pictures.size());
    }
    return result;
}

// Words and pictures are compared separately, so a page may come up twice; sorting first brings
// its two entries together for `unique`, which removes only neighbours.
std::vector<int64_t> partings(const Shown& file, const Shown& render) {
    std::vector<int64_t> pages = partingPages(file.words, file.wordEnds, render.words);
    const std::vector<int64_t> pictures = partingPages(file.pictures, file.pictureEnds, render.pictures);
    pages.insert(pages.end(), pictures.begin(), pictures.end());
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

}  // namespace quirewell::PageComparison
