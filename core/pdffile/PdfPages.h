#pragma once
// Reading PDFs (poppler): opening a file or bytes in memory, the page count,
// the Keywords, the text of a page, its size and its picture. Every poppler
// call of the process takes one lock, so documents may be used from any
// thread, one call at a time.

#include <memory>
#include <optional>
#include <string>

#include "core/graphics/Bitmap.h"
#include "core/graphics/Geometry.h"

namespace quirewell::PdfPages {

// Why bytes did not open.
enum class Refusal { notPdf, locked };

class Document {
public:
    // None when the file or the bytes are not a readable, unlocked PDF. A
    // file is read as its pages are asked for, never whole; `refusal`, when
    // given, says why none was made.
    static std::optional<Document> open(const std::string& path, Refusal* refusal = nullptr);
    // The bytes are kept alive by the document; no copy is made. `refusal`,
    // when given, says why none was made.
    static std::optional<Document> fromBytes(std::shared_ptr<const std::string> bytes, Refusal* refusal = nullptr);
    static std::optional<Document> fromBytes(std::string bytes);

    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    int pageCount() const;
    // The document information's Keywords as UTF-8; empty when there are none.
    std::string keywords() const;
    // The page's text in content order as UTF-8 (the one extraction mode used
    // for every document, so two PDFs are read alike); empty for a page that
    // does not exist or has no text.
    std::string pageText(int index) const;
    // The same for the words that lie within `area` (points from the top-left
    // corner of the page as drawn).
    std::string pageText(int index, const Rect& area) const;
    // The media box in points as a viewer shows it (the page's rotation
    // applied); none for a page that does not exist.
    std::optional<Size> pageSize(int index) const;
    // The page drawn on opaque white at 72 × `scale` dots per inch, cut to
    // `width` × `height` pixels from its top-left corner (the pixels are
    // exactly reproducible for the same page and arguments). None for a page
    // that does not exist, a size below 1 pixel or a failed drawing.
    std::optional<Bitmap> picture(int index, double scale, int width, int height) const;

private:
    struct Impl;
    explicit Document(std::unique_ptr<Impl> impl);
    template <typename Load>
    static std::optional<Document> opened(std::unique_ptr<Impl> impl, Refusal* refusal, Load&& load);
    std::unique_ptr<Impl> impl_;
};

// Page 1 drawn on opaque white, scaled so that the longer side of its media
// box is `maxPixels` (small pages are enlarged). None when the file is not a
// readable PDF, has no pages, is locked, or its page has no area.
std::optional<Bitmap> firstPage(const std::string& path, int maxPixels);

}  // namespace quirewell::PdfPages
