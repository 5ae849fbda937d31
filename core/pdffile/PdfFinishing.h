#pragma once
// The last step of every PDF: the file cairo wrote is read back through qpdf,
// given what cairo cannot write soundly (link annotations, the document's
// language, an outline) and written anew: one key per dictionary, a
// cross-reference table that matches the objects, and a document ID computed
// from the content, so the same drawing always gives the same bytes.
//
// qpdf reads objects from the file as it needs them and copies stream data
// straight from it to the sink, so what stays in memory is the objects'
// dictionaries (a few per page), never the page contents or pictures.

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/graphics/Geometry.h"

namespace quirewell::PdfFinishing {

// Where the page's top-left corner is the origin, as the page engine draws.
struct Link {
    size_t page = 0;  // from 0
    Rect area;
    std::string address;  // already checked and normalised
};

// One entry of the reader's sidebar: it opens its page at `top`.
struct OutlineEntry {
    std::string title;
    size_t page = 0;  // from 0
    double top = 0;
};

struct Additions {
    std::string language;  // a BCP 47 tag; none when empty
    std::vector<Link> links;
    std::vector<OutlineEntry> outline;
};

// Receives the finished file a piece at a time, in order.
using Sink = std::function<void(const char* data, size_t size)>;

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the document from `raw` (from its start; the caller keeps the file)
// and writes the finished one through `sink`. Throws Failure when the document
// cannot be read or written.
void finish(std::FILE* raw, const std::string& description, const Additions& additions, const Sink& sink);

}  // namespace quirewell::PdfFinishing
