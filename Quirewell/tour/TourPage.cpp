/*
 * Turns the first pages of a PDF into images of one fixed height; read() adds the document's page
 * count, which may exceed the number of images.
 */
#include "Quirewell/tour/TourPage.h"

#include <algorithm>
#include <cmath>

#include "core/pdffile/PdfPages.h"

namespace quirewell {

std::vector<TourPage> TourPage::render(const std::filesystem::path& file, int height, int limit) {
    std::vector<TourPage> pages;
    const auto document = PdfPages::Document::open(file.string());
    if (!document) return pages;
    const int last = std::max(1, std::min(limit, document->pageCount()));
    for (int number = 1; number <= last; ++number) {
        const auto box = document->pageSize(number - 1);
        if (!box) continue;
        // A page of 612 by 792 at height 1500 has scale 1.894 and width 1159. The check below
        // drops sizes that are not finite, under one pixel wide or over 100 times the height.
        const double scale = height / box->height;
        const double width = std::round(box->width * scale);
        if (!std::isfinite(scale) || !std::isfinite(width) || width < 1 || width > 100 * height) continue;
        const auto bitmap = document->picture(number - 1, scale, int(width), height);
        if (!bitmap) continue;
        // This QImage only borrows the bitmap's bytes; the conversion to another format copies
        // them, so the stored image outlives the bitmap.
        const QImage rgba(bitmap->rgba.data(), bitmap->width, bitmap->height, int(bitmap->stride()),
                          QImage::Format_RGBA8888);
        QImage image = rgba.convertToFormat(QImage::Format_RGB32);
        if (image.isNull()) continue;
        pages.push_back({number, std::move(image)});
    }
    return pages;
}

TourPages TourPage::read(const std::filesystem::path& file) {
    TourPages result;
    result.pages = render(file, height, limit);
    const auto document = PdfPages::Document::open(file.string());
    result.total = document ? document->pageCount() : int(result.pages.size());
    return result;
}

}  // namespace quirewell
