#pragma once
// Every PDF the system writes is made here: the thread's fingerprint, the
// chosen layout's blocks, pages from the paginator, each page drawn with its
// header and footer, and the verification record in the document
// information. A pure function of the thread, the options and the pinned
// fonts: the verifier renders again and compares page texts.
//
// `render` is synchronous on its caller's thread and never throws; renders
// share no mutable state. Progress and stop callbacks run on that thread.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Control.h"
#include "core/export/ExportFiles.h"
#include "core/export/ExportOptions.h"
#include "core/graphics/Geometry.h"
#include "core/library/MessageThread.h"
#include "core/pdf/Block.h"
#include "core/pdf/VerificationRecord.h"

namespace quirewell {

class AttachmentMedia;
class Canvas;
class ExportText;

namespace PDFRenderer {

struct Output {
    std::string data;  // the PDF made in memory; empty when stopped or failed, or sent to a destination
    int64_t bytes = 0;  // the PDF's size
    int64_t pages = 0;
    std::string fingerprint;
    VerificationRecord record;
    bool stopped = false;
    // No PDF could be made (the drawing library reported an error, the bytes
    // came out empty, the record could not be written); `failure` says why.
    bool failed = false;
    std::string failure;
};

// Pages are drawn in parts of this many, each into a document of its own on
// the render's workers, and assembled in order; the parts never depend on the
// number of workers, so neither do the bytes.
constexpr size_t pagesPerPart = 64;

// `totalInRange`: the messages in the date range; absent means the thread's count.
// `threads`: how many threads lay out and draw the pages (the call's own
// included), on a pool the render owns; 0 means as many as help. The PDF is
// the same byte for byte whatever it is.
//
// The pages are laid out and written as they go: the PDF's bytes go into the
// destination's text, spilled a chunk at a time, and what the render holds
// does not grow with the thread. A record's pages are drawn as they are placed,
// and the number on each ("page i of n") is drawn over it once all are. A stop is seen within a fraction of a second in every step but the
// fingerprint. When stopped or failed, what went to the destination is no PDF.
// `firstPage`, when given, receives the first page drawn again as a PDF of its
// own (for a thumbnail).
Output render(const MessageThread& thread, const ExportOptions& options, std::optional<int64_t> totalInRange,
              AttachmentMedia& media, const Control& control, ExportFiles::Sink& destination, int threads = 0,
              std::string* firstPage = nullptr);

// The same made in memory: the output's data holds the PDF.
Output render(const MessageThread& thread, const ExportOptions& options, std::optional<int64_t> totalInRange,
              AttachmentMedia& media, const Control& control = {}, int threads = 0);

// The title a book prints when the options carry none.
std::string bookTitle(const MessageThread& thread, const ExportOptions& options);
// The photo a book's cover gets with these options (reads picture files); a
// stop ends it with Stopped.
std::optional<Attachment> coverPhoto(const MessageThread& thread, const ExportOptions& options,
                                     AttachmentMedia& media, const Control& control = {});

struct Geometry {
    Size page;
    Rect content;
};
Geometry geometry(Paper paper, ExportLayout layout);

// Address to the name the export prints: participants first, then senders
// and reactors in thread order, a later name replacing an earlier one.
std::map<std::string, std::string> names(const MessageThread& thread);

// The running header and footer of one page. Without `of`, a record's page
// leaves out its "page i of n", which pageLine() then draws over it.
void decorate(Canvas& canvas, int64_t page, std::optional<int64_t> of, ExportLayout layout, const std::string& title,
              const std::string& range, const std::string& fingerprint, const Rect& content, const ExportText& words,
              bool plain);
// A record page's "page i of n".
void pageLine(Canvas& canvas, int64_t page, int64_t of, const Rect& content, const ExportText& words);

}  // namespace PDFRenderer
}  // namespace quirewell
