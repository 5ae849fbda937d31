/*
 * Runs each part's drawing as a pool task and feeds the results to the assembly from the front of
 * a queue, so the order of add calls decides the page order, whichever task ends first.
 */
#include "core/pdf/PartDrawing.h"

#include <chrono>
#include <stdexcept>

namespace quirewell {
namespace {

// How long the caller waits for a part before it asks the stop again.
constexpr auto stopPoll = std::chrono::milliseconds(40);

}  // namespace

PartDrawing::PartDrawing(WorkerPool& pool, Size firstPageSize, PdfAssembly& assembly, const Control& control,
                         PdfAssembly::Layer layer)
    : pool_(pool),
      firstPageSize_(firstPageSize),
      assembly_(assembly),
      control_(control),
      layer_(layer),
      limit_(pool.workers() + 1) {}

PartDrawing::~PartDrawing() {
    abandoned_ = true;
    // The tasks hold pointers to this object and to its documents, so none may outlive it. A
    // future already consumed by get is no longer valid and is passed over.
    for (Part& part : parts_)
        if (part.done.valid()) part.done.wait();
}

void PartDrawing::add(Draw draw) {
    Part part;
    part.document = std::make_unique<PdfDocument>(firstPageSize_);
    if (!part.document->isValid()) throw std::runtime_error("no PDF context: " + part.document->problem());
    PdfDocument* document = part.document.get();
    part.done = pool_.submit([this, document, draw = std::move(draw)] {
        if (abandoned_) return;
        draw(*document, abandoned_);
        if (abandoned_) return;
        if (!document->close()) throw std::runtime_error("finishing the PDF: " + document->problem());
    });
    // Moving the part into the queue leaves its document where the task's pointer expects it. With
    // three workers the limit is four, so a fifth part makes the caller wait for the oldest.
    parts_.push_back(std::move(part));
    while (!parts_.empty() &&
           (parts_.size() > limit_ || parts_.front().done.wait_for(std::chrono::seconds(0)) == std::future_status::ready))
        assembleFront();
}

void PartDrawing::finish() {
    while (!parts_.empty()) assembleFront();
}

void PartDrawing::assembleFront() {
    Part& front = parts_.front();
    while (front.done.wait_for(stopPoll) != std::future_status::ready) control_.throwIfStopped();
    front.done.get();
    control_.throwIfStopped();
    assembly_.add(*front.document, layer_);
    parts_.pop_front();
}

}  // namespace quirewell
