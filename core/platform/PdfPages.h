#pragma once
// Pictures of PDF pages (poppler). Thread-safe.

#include <optional>
#include <string>

#include "core/platform/Bitmap.h"

namespace quirewell::PdfPages {

// Page 1 drawn on opaque white, scaled so that the longer side of its media
// box is `maxPixels` (small pages are enlarged). None when the file is not a
// readable PDF, has no pages, is locked, or its page has no area.
std::optional<Bitmap> firstPage(const std::string& path, int maxPixels);

}  // namespace quirewell::PdfPages
