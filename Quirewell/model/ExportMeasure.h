#pragma once
// ExportMeasure: what the export sheet's preview shows of the file an export
// would make, made in memory (PDF and CSV) or estimated (HTML). Runs on the
// caller's thread; the model runs it on the jobs pool.

#include <cstdint>
#include <optional>

#include "core/base/Control.h"
#include "core/export/ExportOptions.h"
#include "core/graphics/Bitmap.h"
#include "core/library/MessageThread.h"

namespace quirewell::ExportMeasure {

struct Measure {
    std::optional<Bitmap> thumbnail;  // page 1 in 184 × 238 pixels, PDF only
    std::optional<int64_t> pages;
    int64_t bytes = 0;
    bool estimate = false;
};

// None when stopped.
std::optional<Measure> measure(const MessageThread& thread, const ExportOptions& options, ExportFormat format,
                               const Control& control);
int64_t htmlEstimate(const MessageThread& thread);

}  // namespace quirewell::ExportMeasure
