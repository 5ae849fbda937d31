#pragma once
// TourPage: one page of the tour's sample export, drawn on white at the tour's
// page height; `render` turns the first pages of a PDF into them. Pure apart
// from reading the file; callable from any thread.

#include <QImage>

#include <filesystem>
#include <vector>

namespace quirewell {

struct TourPages;

struct TourPage {
    static constexpr int height = 1500;
    static constexpr int limit = 6;

    int id = 0;    // the page's number in the PDF, from 1
    QImage image;  // RGB32: four bytes a pixel, the last one unused

    // Pages 1 to min(limit, page count) of the PDF at `file`, each `height`
    // pixels high and as wide as its media box in proportion. A page that
    // cannot be drawn is left out (the others keep their numbers); a file that
    // is not a readable PDF gives none.
    static std::vector<TourPage> render(const std::filesystem::path& file, int height, int limit);
    // Those pages at the tour's height and limit, with the PDF's page count.
    static TourPages read(const std::filesystem::path& file);
};

// The pages shown of one PDF and how many it has; a PDF that could not be
// made or read has no pages and total 0.
struct TourPages {
    std::vector<TourPage> pages;
    int total = 0;
};

}  // namespace quirewell
