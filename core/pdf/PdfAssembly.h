#pragma once
// The last step of every PDF: the files cairo drew, one or several in page
// order, are read back and written as one document. Objects are copied by
// their byte ranges and renumbered; only what cairo cannot write soundly is
// rewritten: the page dictionaries (one page tree, link annotations), the
// catalog (the language, an outline), the document information, one key per
// dictionary, a fresh cross-reference table and a document ID computed from
// the content, so the same drawing always gives the same bytes. Pages can be
// overlaid by pages drawn afterwards.
//
// What is held while it runs is a few bytes per object and per page (their
// offsets and numbers) and the outline's entries, never a page's content.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/render/PdfSurface.h"

namespace quirewell {

class PdfAssembly {
public:
    // Receives the finished file a piece at a time, in order; what it throws
    // comes out of the call that wrote.
    using Sink = std::function<void(const char* data, size_t size)>;

    // A drawn file that cannot be read as cairo writes it.
    struct Failure : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    explicit PdfAssembly(Sink sink);
    ~PdfAssembly();
    PdfAssembly(const PdfAssembly&) = delete;
    PdfAssembly& operator=(const PdfAssembly&) = delete;

    // How a closed document's pages join the file.
    enum class Layer {
        pages,     // as they are
        overlaid,  // as they are, with what a later overlay draws over each
        overlays,  // drawn over the overlaid pages, one each, in order
    };

    // Appends the pages of a closed document after those added before; its
    // links and outline entries go with them. Overlays are each drawn as a
    // form the overlaid page paints last, so that a page can be written before
    // what it shows last is known (the number of pages of a long document).
    void add(const PdfDocument& part, Layer layer = Layer::pages);
    // Writes the page tree, the outline, the catalog, the information, the
    // cross-reference table and the trailer. Fails while an overlaid page
    // lacks its overlay.
    void finish(const PdfDocument::Info& info);
    uint64_t bytes() const;

    // One document on its own: closed, assembled and written through `sink`.
    // Throws Failure when it cannot be closed or read.
    static void write(PdfDocument& document, const Sink& sink);
    // The same in memory; empty when it fails.
    static std::string bytes(PdfDocument& document);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quirewell
