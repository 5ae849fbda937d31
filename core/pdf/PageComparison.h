#pragma once
// Comparing the pages of a saved PDF with a fresh render of the same export:
// their texts in one normal form, and, where the texts agree, their sizes and
// their pictures.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Control.h"
#include "core/pdffile/PdfPages.h"
#include "core/pdffile/PdfStructure.h"

namespace quirewell::PageComparison {

// The text split at every white-space character (a character whose first
// scalar has the White_Space property, with the marks that extend it), empty
// pieces dropped, the pieces joined with one space. Nothing else changes.
std::string normalized(std::string_view text);

// 1-based numbers, ascending, of the pages whose normalized texts differ; a
// page one document lacks reads as the empty text.
// Pages in `skipped` (0-based) are never read and count as changed.
std::vector<int64_t> textDifferences(const PdfPages::Document& file, const PdfPages::Document& render,
                                     const std::set<int>& skipped = {}, const Control& control = {});

struct Pages {
    std::vector<int64_t> changed;  // 1-based, ascending
    bool textDiffers = false;      // a changed page's text differs
    int64_t picturesDrawn = 0;     // pages drawn, both documents counted
};

// Every page that differs in any way. A page one document lacks is changed.
// A page whose text agrees is changed when its size differs, or when its
// picture differs; pictures are drawn only after the sizes agree, one pixel
// per point at the render's size (rounded up), so a crafted page box never
// asks for a larger picture than the render's own.
// Pages in `skipped` (0-based) are neither read nor drawn and count as
// changed; pages for which `sameDrawing` holds (both documents draw the page
// from equal objects) are the same without being read or drawn. Throws
// Stopped when the control stops it.
Pages differences(const PdfPages::Document& file, const PdfPages::Document& render, const std::set<int>& skipped = {},
                  const Control& control = {}, const std::function<bool(int)>& sameDrawing = {});

// What pages show, independent of the glyphs that draw it: the words within
// each page's body in order, white space left out (so line and page breaks
// drawn elsewhere do not count), and the pictures drawn in order.
struct Shown {
    std::string words;
    std::vector<size_t> wordEnds;  // per page, where its words end
    std::vector<std::string> pictures;
    std::vector<size_t> pictureEnds;
};
// `ignored`: a line the renderer draws only where a page breaks. Pages whose
// drawing is none (over budget) show nothing. Throws Stopped.
Shown shown(const PdfPages::Document& document, const std::vector<std::optional<PdfStructure::Drawing>>& drawings,
            const Rect& body, std::string_view ignored, const Control& control = {});
// The 1-based pages of the file, ascending, where its words or pictures part
// from the render's; empty when they are the same.
std::vector<int64_t> partings(const Shown& file, const Shown& render);

}  // namespace quirewell::PageComparison
