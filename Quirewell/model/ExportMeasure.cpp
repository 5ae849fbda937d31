/*
 * Produces the size of a would-be export and, for a PDF, its page count and first-page picture.
 * PDF and CSV go through the real exporters with their output counted, so their sizes follow the
 * chosen options; HTML is reckoned from the thread alone and marked as an estimate.
 */
#include "Quirewell/model/ExportMeasure.h"

#include "core/export/AttachmentMedia.h"
#include "core/export/CSVExporter.h"
#include "core/export/ExportFiles.h"
#include "core/pdf/ExportJob.h"
#include "core/pdffile/PdfPages.h"

namespace quirewell::ExportMeasure {

namespace {

// Scales by width: a page of 612 × 792 points gets 184 / 612, about 0.3, which makes it some 238
// pixels high. Gives none for unreadable data, no pages or a width that cannot be divided by.
std::optional<Bitmap> firstPageThumbnail(const std::string& data) {
    auto document = PdfPages::Document::fromBytes(data);
    if (!document || document->pageCount() < 1) return std::nullopt;
    const auto size = document->pageSize(0);
    if (!size || size->width <= 0) return std::nullopt;
    // 184 × 238 pixels: twice the 92 × 119-point frame.
    const double scale = 184.0 / size->width;
    return document->picture(0, scale, 184, 238);
}

}  // namespace

int64_t htmlEstimate(const MessageThread& thread) {
    // A fixed part, a share for each message and the full size of each available attachment: 10
    // messages with one of 50,000 bytes give 8000 + 4200 + 50,000 = 62,200.
    int64_t bytes = 8000 + 420 * static_cast<int64_t>(thread.messages.size());
    for (const auto& message : thread.messages)
        for (const auto& attachment : message.attachments)
            if (attachment.isAvailable) bytes += attachment.byteCount;
    return bytes;
}

std::optional<Measure> measure(const MessageThread& thread, const ExportOptions& options, ExportFormat format,
                               const Control& control) {
    Measure measure;
    switch (format) {
    case ExportFormat::pdf: {
        // Drawn to nowhere, its bytes counted: the export's figures, never a second PDF held whole.
        try {
            const ExportJob::Preview made = ExportJob::preview(thread, options, AttachmentMedia::shared(), control);
            measure.thumbnail = firstPageThumbnail(made.firstPage);
            measure.pages = made.pages;
            measure.bytes = made.bytes;
        } catch (const Stopped&) {
            return std::nullopt;
        } catch (const ExportFiles::Failure&) {
            measure.pages = 0;  // no PDF could be made: no figures, as before
        }
        // Catches a stop that did not surface as Stopped, so figures from a stopped run are not
        // shown.
        if (control.stopRequested()) return std::nullopt;
        break;
    }
    case ExportFormat::csv: {
        // Counted as it is made, never held whole.
        ExportFiles::Sink counted([](std::string_view) {});
        CSVExporter::write(thread, options, AttachmentMedia::shared(), counted);
        measure.bytes = static_cast<int64_t>(counted.bytes());
        break;
    }
    case ExportFormat::html:
        measure.bytes = htmlEstimate(thread);
        measure.estimate = true;
        break;
    }
    return measure;
}

}  // namespace quirewell::ExportMeasure
