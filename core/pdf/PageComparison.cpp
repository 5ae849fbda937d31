#include "core/pdf/PageComparison.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/base/Numeric.h"
#include "core/base/Utf8.h"
#include "core/base/Whitespace.h"
#include "core/platform/Unicode.h"

namespace quirewell::PageComparison {
namespace {

// White space that is a control for grapheme clusters: nothing extends it and
// nothing joins it.
bool isControlSpace(char32_t c) { return (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

constexpr double sizeTolerance = 1e-3;  // points; number writing may differ between PDF writers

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
        if (inSpaceCluster && Unicode::extendsPreviousCharacter(c)) continue;
        inSpaceCluster = false;
        const bool control = isControlSpace(c);
        if (isUnicodeWhitespace(c) && (control || !previousJoinsNext)) {
            gap = true;
            inSpaceCluster = !control;
            previousJoinsNext = false;
            continue;
        }
        if (gap && !out.empty()) out += ' ';
        gap = false;
        out.append(text.substr(start, i - start));
        previousJoinsNext = Unicode::joinsNextCharacter(c);
    }
    return out;
}

std::vector<int64_t> textDifferences(const PdfPages::Document& file, const PdfPages::Document& render) {
    std::vector<int64_t> changed;
    const int pages = std::max(file.pageCount(), render.pageCount());
    for (int i = 0; i < pages; ++i)
        if (normalized(file.pageText(i)) != normalized(render.pageText(i))) changed.push_back(i + 1);
    return changed;
}

Pages differences(const PdfPages::Document& file, const PdfPages::Document& render) {
    Pages result;
    const int filePages = file.pageCount();
    const int renderPages = render.pageCount();
    for (int i = 0; i < std::max(filePages, renderPages); ++i) {
        const bool textDiffers = normalized(file.pageText(i)) != normalized(render.pageText(i));
        bool changed = textDiffers || i >= filePages || i >= renderPages;
        if (!changed) {
            const auto size = render.pageSize(i);
            const auto dimensions = size ? pixels(*size) : std::nullopt;
            if (!dimensions || !sameSize(file.pageSize(i), size)) {
                changed = true;
            } else {
                const auto [width, height] = *dimensions;
                const auto drawn = file.picture(i, 1.0, width, height);
                const auto expected = render.picture(i, 1.0, width, height);
                result.picturesDrawn += 2;
                changed = !drawn || !expected || drawn->rgba != expected->rgba;
            }
        }
        if (!changed) continue;
        result.changed.push_back(i + 1);
        result.textDiffers = result.textDiffers || textDiffers;
    }
    return result;
}

}  // namespace quirewell::PageComparison
