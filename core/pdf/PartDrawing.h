#pragma once
// A document's pages drawn in parts at once: each part into a document of its
// own on a pool's worker, the parts assembled into the one PDF in the order
// they were given, on the caller's thread. The caller decides what a part
// holds (a fixed number of pages, so the bytes never depend on the workers);
// only a few parts are in flight, so memory stays bounded. A pool without
// workers draws each part inside add().

#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <memory>

#include "core/base/Control.h"
#include "core/base/WorkerPool.h"
#include "core/graphics/Geometry.h"
#include "core/pdf/PdfAssembly.h"
#include "core/render/PdfSurface.h"

namespace quirewell {

class PartDrawing {
public:
    // Draws one part's pages; it ends early when `abandoned` turns true.
    using Draw = std::function<void(PdfDocument& document, const std::atomic<bool>& abandoned)>;

    PartDrawing(WorkerPool& pool, Size firstPageSize, PdfAssembly& assembly, const Control& control,
                PdfAssembly::Layer layer = PdfAssembly::Layer::pages);
    // Waits for the parts still drawing; what they drew is dropped.
    ~PartDrawing();
    PartDrawing(const PartDrawing&) = delete;
    PartDrawing& operator=(const PartDrawing&) = delete;

    // Queues a part; assembles the parts ahead of it that are
    // done, and waits for the oldest while too many are in flight. What a
    // part's drawing throws comes out here or from finish(); a stop is seen
    // while waiting, as `Stopped`.
    void add(Draw draw);
    // Assembles every part left.
    void finish();

private:
    struct Part {
        std::unique_ptr<PdfDocument> document;
        std::future<void> done;
    };
    void assembleFront();

    WorkerPool& pool_;
    Size firstPageSize_;
    PdfAssembly& assembly_;
    const Control& control_;
    PdfAssembly::Layer layer_;
    size_t limit_;
    std::atomic<bool> abandoned_{false};
    std::deque<Part> parts_;
};

}  // namespace quirewell
