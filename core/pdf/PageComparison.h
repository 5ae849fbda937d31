#pragma once
// Comparing the pages of a saved PDF with a fresh render of the same export:
// their texts in one normal form, and, where the texts agree, their sizes and
// their pictures.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/PdfPages.h"

namespace quirewell::PageComparison {

// The text split at every white-space character (a character whose first
// scalar has the White_Space property, with the marks that extend it), empty
// pieces dropped, the pieces joined with one space. Nothing else changes.
std::string normalized(std::string_view text);

// 1-based numbers, ascending, of the pages whose normalized texts differ; a
// page one document lacks reads as the empty text.
std::vector<int64_t> textDifferences(const PdfPages::Document& file, const PdfPages::Document& render);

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
Pages differences(const PdfPages::Document& file, const PdfPages::Document& render);

}  // namespace quirewell::PageComparison
