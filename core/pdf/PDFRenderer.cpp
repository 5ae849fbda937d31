/*
 * Renders a thread as a PDF into a sink, with its verification record as the document's keywords.
 * The fingerprint comes first, because the page decoration and the record both take its hex.
 * Layout pieces then flow into pages, which are drawn in batches on a worker pool and gathered by
 * one assembly. A record's page numbers need the total, so they follow as overlays. The record is
 * encoded once the pages are counted, and finishing the assembly with it comes last. A stop or an
 * exception while fingerprinting or drawing pages comes back as a flagged Output.
 */
#include "core/pdf/PDFRenderer.h"

#include <algorithm>
#include <stdexcept>

#include "core/base/WorkerPool.h"
#include "core/export/AttachmentMedia.h"
#include "core/export/Dates.h"
#include "core/export/Fingerprint.h"
#include "core/pdf/BookLayout.h"
#include "core/pdf/Canvas.h"
#include "core/pdf/ChapterHeading.h"
#include "core/pdf/DayHeading.h"
#include "core/pdf/PageFlow.h"
#include "core/pdf/PageText.h"
#include "core/pdf/PartDrawing.h"
#include "core/pdf/PdfAssembly.h"
#include "core/pdf/Paginator.h"
#include "core/pdf/PrintedFacts.h"
#include "core/pdf/PrintedPictures.h"
#include "core/pdf/RecordLayout.h"
#include "core/pdf/RenderInput.h"
#include "core/pdf/TextMeasure.h"
#include "core/render/PdfSurface.h"
#include "core/render/RendererIdentity.h"
#include "core/text/ExportText.h"

namespace quirewell::PDFRenderer {
namespace {

using Key = ExportText::Key;

// The edition-3 Creator names the product's web site.
std::string creator(const ExportOptions& options) {
    std::string text = "Quirewell " + options.appVersion;
    if (options.namesSite()) text += " (" + std::string(ExportText::site) + ")";
    return text;
}

// A title set in the options counts for a book alone; a record takes the conversation's heading
// even when one is set.
std::string documentTitle(const MessageThread& thread, const ExportOptions& options, const ExportText& words) {
    if (options.layout == ExportLayout::book && options.title) return *options.title;
    if (options.layout == ExportLayout::book) return thread.conversation.title(words);
    return thread.conversation.heading(words);
}

// What the record can say before a page is drawn. Stopped and failed outputs carry it too, so they
// still tell which chats, range and options were asked for; renderPages adds the names, renderer,
// facts and page count.
VerificationRecord baseRecord(const MessageThread& thread, const ExportOptions& options, const std::string& hex) {
    VerificationRecord record;
    record.chats = thread.conversation.chatGUIDs;
    record.start = thread.range.start;
    record.end = thread.range.end;
    // Options whose JSON does not parse back are recorded as an empty object.
    record.options = CanonicalJson::parse(options.json()).value_or(CanonicalJson::Object{});
    record.fingerprint = hex;
    record.messages = static_cast<int64_t>(thread.messages.size());
    return record;
}

Output stoppedOutput(const MessageThread& thread, const ExportOptions& options, const std::string& hex) {
    Output out;
    out.fingerprint = hex;
    out.record = baseRecord(thread, options, hex);
    out.stopped = true;
    return out;
}

// Takes the output by value so that the fingerprint and record already filled in survive, while
// the data and the page count are reset.
Output failedOutput(Output out, std::string reason) {
    out.data.clear();
    out.pages = 0;
    out.failed = true;
    out.failure = std::move(reason);
    return out;
}

std::unique_ptr<LayoutPieces> layoutPieces(const RenderInput& input, const Geometry& geometry) {
    if (input.options.layout == ExportLayout::book)
        return BookLayout::pieces(input, geometry.content.width, geometry.content.height);
    return RecordLayout::pieces(input, geometry.content.width);
}

// From edition 2, book pages that do not open a chapter carry the month of the
// latest chapter begun on an earlier page.
class RunningTitle {
public:
    // Draws before it advances, so a chapter begun further down this page shows from the next page
    // on. If March starts in the middle of page 5, page 5 still carries February and page 6
    // carries March, unless page 6 itself opens with a chapter.
    void draw(Canvas& canvas, const Paginator::Page& page, const Rect& content) {
        const bool opensChapter = !page.empty() && dynamic_cast<const ChapterHeading*>(page.front().block.get());
        if (!month_.empty() && !opensChapter)
            canvas.text(PageText::make(month_, Font::serif(9), Ink::tertiary, 1.5, TextAlignment::center),
                        Rect{content.x, 21.6, content.width, 12});
        advance(page);
    }
    // The last chapter heading on the page wins. It is also called without drawing, to carry the
    // title past pages that another part draws.
    void advance(const Paginator::Page& page) {
        for (const Paginator::Placed& placed : page)
            if (const auto* chapter = dynamic_cast<const ChapterHeading*>(placed.block.get()))
                month_ = chapter->month();
    }

private:
    std::string month_;
};

// From edition 2, a record page (neither first nor last) whose content ends
// above four fifths of the content height says it goes on.
void continuedLine(Canvas& canvas, const Paginator::Page& page, size_t index, std::optional<size_t> count,
                   const Rect& content, const ExportText& words) {
    // An absent count means that the page is known not to be the last, so the line may still be
    // drawn.
    if (index == 0 || (count && index + 1 == *count)) return;
    double lowest = content.minY();
    for (const Paginator::Placed& placed : page)
        lowest = std::max(lowest, placed.y + placed.block->height(content.width));
    // With a content height of 600, the line appears when more than 120 is left free below the
    // lowest block.
    if (!(content.maxY() - lowest > 0.2 * content.height)) return;
    canvas.text(PageText::make(words.text(Key::continuedNext), Font::system(8).withItalic(), Ink::tertiary),
                Rect{content.x, lowest + 10, content.width, 12});
}

// Helpers beside the caller's thread: `requested` threads in all, or with 0
// as many as help; never more than the pieces to be made.
size_t workersFor(int requested, size_t pieces) {
    // The caller's thread counts as one of those requested: 4 requested for 10 pieces gives 3
    // helpers, and 1 gives none. For 3 pieces, 4 requested threads give 2 helpers.
    const size_t wanted = requested > 0 ? static_cast<size_t>(requested - 1) : WorkerPool::everyCore();
    // The test keeps zero pieces from wrapping the unsigned subtraction round to a huge number.
    return std::min(wanted, pieces > 1 ? pieces - 1 : 0);
}

// The PDF's bytes go to the destination as they are assembled; what it
// throws (a full disk) fails the render.
PdfAssembly::Sink bytesTo(ExportFiles::Sink& destination) {
    // The destination is captured by reference, so it must outlive the assembly that holds this
    // function.
    return [&destination](const char* data, size_t size) {
        destination.text().append(data, size);
        destination.spill();
    };
}

// What the pages have in common. Apart from the edition these are references to values owned by
// the caller, read by several threads at once, so the values must stay unchanged and alive until
// the parts have finished.
struct Drawing {
    const ExportOptions& options;
    const Geometry& frame;
    const ExportText& words;
    const std::string& title;
    const std::string& range;
    const std::string& hex;
    int64_t edition;
};

// The outline names a book's chapters and the months of a record where their headings are placed.
void addOutlineEntries(PdfDocument& document, const Paginator::Page& page) {
    for (const Paginator::Placed& placed : page) {
        if (const auto* chapter = dynamic_cast<const ChapterHeading*>(placed.block.get()))
            document.outlineEntry(chapter->month(), placed.y);
        else if (const auto* day = dynamic_cast<const DayHeading*>(placed.block.get()); day && !day->month().empty())
            document.outlineEntry(day->month(), placed.y);
    }
}

// `count`: the number of pages, when it is known; pages drawn before it is
// are not the last. `numberedLater`: a record's "page i of n" is drawn over
// the page afterwards.
void drawPage(PdfDocument& document, const Drawing& d, const Paginator& paginator, const Paginator::Page& page,
              size_t index, std::optional<size_t> count, RunningTitle& runningTitle, bool numberedLater) {
    const Geometry& frame = d.frame;
    document.beginPage(frame.page);
    Canvas canvas(document, frame.page);
    // The white ground goes first, since whatever is painted later covers what is already there.
    canvas.fill(Rect{0, 0, frame.page.width, frame.page.height}, Ink::white, 0);
    paginator.draw(page, canvas);
    addOutlineEntries(document, page);
    if (d.edition >= 2 && d.options.layout == ExportLayout::record)
        continuedLine(canvas, page, index, count, frame.content, d.words);
    if (d.edition >= 2 && d.options.layout == ExportLayout::book) runningTitle.draw(canvas, page, frame.content);
    // An absent total tells decorate that the number is drawn later as an overlay. Otherwise it
    // gets the count, or 0 while that is unknown, as for each part of a book but the last.
    const std::optional<int64_t> of =
        numberedLater ? std::nullopt : std::optional<int64_t>(static_cast<int64_t>(count.value_or(0)));
    decorate(canvas, static_cast<int64_t>(index) + 1, of, d.options.layout, d.title, d.range, d.hex, frame.content,
             d.words, d.edition >= 2);
    document.endPage();
}

// Turns a problem noted by the document into an exception that names the page. The index counts
// from 0, so index 4 is reported as "page 5: ...". The drawing tasks call it after each page, so a
// bad page ends its part at once.
void throwProblem(const PdfDocument& document, size_t index) {
    if (const std::string problem = document.problem(); !problem.empty())
        throw std::runtime_error("page " + std::to_string(index + 1) + ": " + problem);
}

// Each record page's "page i of n", drawn in parts once n is known, over the
// pages in their order. A part's numbers are a few glyphs of one font: large
// parts, so that few copies of it are embedded.
void drawPageNumbers(WorkerPool& pool, const Drawing& d, PdfAssembly& assembly, const Control& control,
                     size_t count) {
    // 2500 pages make three parts, beginning at indexes 0, 1024 and 2048, with 452 numbers in the
    // last.
    constexpr size_t numbersPerPart = 1024;
    PartDrawing parts(pool, d.frame.page, assembly, control, PdfAssembly::Layer::overlays);
    for (size_t first = 0; first < count; first += numbersPerPart) {
        const size_t end = std::min(count, first + numbersPerPart);
        // The bounds are captured by value because the loop moves on while the task may still be
        // waiting; the drawing data is shared by reference.
        parts.add([&d, first, end, count](PdfDocument& document, const std::atomic<bool>& abandoned) {
            for (size_t i = first; i < end && !abandoned; ++i) {
                document.beginPage(d.frame.page);
                Canvas canvas(document, d.frame.page);
                pageLine(canvas, static_cast<int64_t>(i) + 1, static_cast<int64_t>(count), d.frame.content, d.words);
                document.endPage();
                throwProblem(document, i);
            }
        });
        // With no pages the loop body is not entered, so this never divides by zero.
        control.report(static_cast<double>(end) / static_cast<double>(count));
    }
    parts.finish();
}

// The first page as a PDF of its own; empty when it cannot be drawn.
std::string pageApart(const Drawing& d, const Paginator& paginator, const Paginator::Page& page, size_t count) {
    PdfDocument document(d.frame.page);
    if (!document.isValid()) return {};
    // A fresh running title is right here because no page comes before the first. The count is
    // already known, so the number is drawn with the page and not as an overlay.
    RunningTitle none;
    drawPage(document, d, paginator, page, 0, count, none, false);
    return PdfAssembly::bytes(document);
}

PdfDocument::Info documentInfo(const ExportOptions& options, const Drawing& d,
                                         const std::string& keywords) {
    PdfDocument::Info info;
    info.title = d.title;
    info.creator = creator(options);
    info.author = options.meName.empty() ? "Quirewell" : options.meName;
    info.subject = d.words(d.edition >= 2 ? Key::pdfSubjectV2 : Key::pdfSubject, d.range, d.hex);
    info.keywords = keywords;
    // The date comes from the options and not from the clock, so rendering the same options again
    // gives the same date.
    info.created = options.exportedAt;
    info.language = std::string(options.wordsLanguage().htmlCode());
    return info;
}

// Draws the whole PDF once the fingerprint is known. A stop leaves as an exception for render to
// catch; the failures foreseen here are returned as a failed Output that keeps the record filled
// so far.
Output renderPages(const MessageThread& thread, const ExportOptions& options, std::optional<int64_t> totalInRange,
                   AttachmentMedia& media, const Control& control, const Fingerprint::Result& fingerprint,
                   int threads, ExportFiles::Sink& destination, std::string* firstPage) {
    const std::string& hex = fingerprint.hex;
    const bool book = options.layout == ExportLayout::book;
    const Geometry frame = geometry(options.paper, options.layout);
    const PrintedPictures printed;
    const RenderInput input{
        thread,  options, fingerprint, media, totalInRange.value_or(static_cast<int64_t>(thread.messages.size())),
        &printed};
    const std::unique_ptr<LayoutPieces> pieces = layoutPieces(input, frame);
    WorkerPool pool(workersFor(threads, pieces->count()));
    // A book keeps its headings and time notes with what follows even across the gaps after them.
    const Paginator paginator{frame.page, frame.content, book};

    Output out;
    out.fingerprint = hex;
    out.record = baseRecord(thread, options, hex);
    out.record.names = names(thread);
    out.record.renderer = RendererIdentity::current();
    out.record.facts = PrintedFacts::of(thread, control);

    // Tried before any drawing, so that a record that cannot be written fails before the long
    // work. It is tried again below because the page count has been added by then.
    if (!out.record.json()) return failedOutput(std::move(out), "the verification record cannot be written");

    const ExportText words = options.words();
    const Dates dates(options);
    const std::string range = dates.range(thread.firstDate(), thread.lastDate());
    const std::string title = documentTitle(thread, options, words);
    // Options without an edition are drawn as edition 1, which has neither the running title nor
    // the continued line.
    const Drawing drawing{options, frame, words, title, range, hex, options.edition.value_or(1)};

    // A record's pages say how many there are: each is drawn as it is placed,
    // and its number is drawn over it once all are counted. A book's pages
    // never do.
    const bool numberedLater = !book;
    PdfAssembly assembly(bytesTo(destination));
    size_t drawn = 0;
    std::optional<Paginator::Page> first;  // drawn apart once the pages are counted
    {
        // A record's pages go to the layer that expects overlays, a book's to the plain one. This
        // must agree with numberedLater, which also decides whether drawPageNumbers runs.
        PartDrawing parts(pool, frame.page, assembly, control,
                          numberedLater ? PdfAssembly::Layer::overlaid : PdfAssembly::Layer::pages);
        std::vector<Paginator::Page> batch;
        RunningTitle runningTitle;  // as it stands after the pages handed to the parts
        // Only the last part knows the count: it holds the last page.
        const auto drawBatch = [&](std::optional<size_t> count) {
            // The task owns its pages through the shared pointer, because the batch is filled
            // again while the task may still be running.
            auto pages = std::make_shared<std::vector<Paginator::Page>>(std::move(batch));
            // A moved-from vector has no promised content, so it is emptied before new pages go
            // in.
            batch.clear();
            // `drawn` counts the pages batched so far, this batch included. With 50 pages to a
            // part, the 51st page finds `drawn` at 50 and the part starts at index 0; if 120 pages
            // end with a batch of 20, that part starts at 100.
            const size_t firstIndex = drawn - pages->size();
            // Copied before the shared title moves past these pages. Each part thus starts with
            // the month left by the pages before it and need not wait for them to be drawn;
            // reversing the two lines would print months too early.
            RunningTitle partTitle = runningTitle;
            for (const Paginator::Page& page : *pages) runningTitle.advance(page);
            // Mutable because drawing advances the part's own copy of the running title and
            // empties its pages.
            parts.add([&drawing, &paginator, pages, firstIndex, count, partTitle, numberedLater](
                          PdfDocument& document, const std::atomic<bool>& abandoned) mutable {
                for (size_t i = 0; i < pages->size() && !abandoned; ++i) {
                    drawPage(document, drawing, paginator, (*pages)[i], firstIndex + i, count, partTitle,
                             numberedLater);
                    throwProblem(document, firstIndex + i);
                    (*pages)[i].clear();  // its blocks go once drawn
                }
            });
        };
        // The fingerprint had the first tenth of the progress. A record leaves the stretch from
        // 0.95 to 1.0 for its page numbers, while a book ends here.
        PageFlow::run(*pieces, paginator, pool, control.part(0.1, numberedLater ? 0.95 : 1.0),
                      [&](Paginator::Page&& page) {
                          control.throwIfStopped();
                          // Copied before the page is moved into the batch below. The copy shares
                          // the blocks, so they outlast the clearing of the drawn page.
                          if (firstPage && drawn == 0) first = page;
                          // A full part is handed on once a page follows it, so the last page is known as the last.
                          if (batch.size() == pagesPerPart) drawBatch(std::nullopt);
                          batch.push_back(std::move(page));
                          ++drawn;
                      });
        // All pages are placed by now, so `drawn` is the total. The batch is empty only when there
        // were no pages at all, since a batch handed on is followed at once by a new page.
        if (!batch.empty()) drawBatch(drawn);
        parts.finish();
    }
    // Runs after the page parts have finished, because the total is known only then and both
    // passes feed the same assembly.
    if (numberedLater) drawPageNumbers(pool, drawing, assembly, control.part(0.95, 1.0), drawn);
    // `first` is set only when the caller passed a string for it, so the pointer is not null here.
    if (first) *firstPage = pageApart(drawing, paginator, *first, drawn);

    out.record.pages = static_cast<int64_t>(drawn);
    out.pages = static_cast<int64_t>(drawn);
    if (!out.record.json()) return failedOutput(std::move(out), "the verification record cannot be written");
    const auto keywords = out.record.encoded();
    if (!keywords) return failedOutput(std::move(out), "the verification record could not be written");
    try {
        // The keywords hold the page count, so the document information can be given only now,
        // after the pages have been drawn.
        assembly.finish(documentInfo(options, drawing, *keywords));
    } catch (const PdfAssembly::Failure& failure) {
        return failedOutput(std::move(out), std::string("finishing the PDF: ") + failure.what());
    }
    // Read after finishing, so that the end of the document is counted too.
    out.bytes = static_cast<int64_t>(destination.bytes());
    if (out.bytes == 0) return failedOutput(std::move(out), "the PDF came out empty");
    control.report(1.0);
    return out;
}

}  // namespace

// The content box has side margins of 54 and ends 69.2 above the foot of the page (43.2 and a
// further 26). A record gives up 28 more at the top. On a page of 612 by 792, a book's box starts
// at 43.2 and is 679.6 high, a record's starts at 71.2 and is 651.6 high; both end at 722.8 and
// are 504 wide.
Geometry geometry(Paper paper, ExportLayout layout) {
    const Paper::Size size = paper.size();
    const double r = layout == ExportLayout::record ? 28 : 0;
    const double height = ((size.height - 86.4) - r) - 26;
    return Geometry{Size{size.width, size.height}, Rect{54, 43.2 + r, size.width - 108, height}};
}

// Maps addresses to names, leaving out those without one. Later entries overwrite earlier ones:
// the participants come first, then each message's sender and its reactions in message order, so
// the last name seen for an address stays.
std::map<std::string, std::string> names(const MessageThread& thread) {
    std::map<std::string, std::string> map;
    for (const Participant& participant : thread.conversation.participants)
        if (participant.name) map[participant.address] = *participant.name;
    for (const Message& message : thread.messages) {
        if (message.sender && message.sender->name) map[message.sender->address] = *message.sender->name;
        for (const Reaction& reaction : message.reactions)
            if (reaction.sender && reaction.sender->name) map[reaction.sender->address] = *reaction.sender->name;
    }
    return map;
}

Output render(const MessageThread& thread, const ExportOptions& options, std::optional<int64_t> totalInRange,
              AttachmentMedia& media, const Control& control, int threads) {
    ExportFiles::Sink kept;
    Output out = render(thread, options, totalInRange, media, control, kept, threads);
    // The bytes are handed over only after a complete render; a stopped or failed one leaves the
    // data empty.
    if (!out.stopped && !out.failed) out.data = std::move(kept.text());
    return out;
}

std::string bookTitle(const MessageThread& thread, const ExportOptions& options) {
    return BookLayout::defaultTitle(thread, options, options.words());
}

std::optional<Attachment> coverPhoto(const MessageThread& thread, const ExportOptions& options,
                                     AttachmentMedia& media, const Control& control) {
    return BookLayout::coverPhoto(thread.available(AttachmentKind::image), options, media, control);
}

// Bytes reach the destination while the PDF is being assembled, so a stopped or failed render may
// leave part of a document there. The caller must look at the flags before using it.
Output render(const MessageThread& thread, const ExportOptions& options, std::optional<int64_t> totalInRange,
              AttachmentMedia& media, const Control& control, ExportFiles::Sink& destination, int threads,
              std::string* firstPage) {
    Fingerprint::Result fingerprint;
    try {
        // Only the stop is passed on, so the fingerprint reports no progress of its own; the fixed
        // 0.1 below marks its end.
        fingerprint =
            Fingerprint::compute(thread, media, Control{control.stop, {}}, workersFor(threads, thread.messages.size()));
    } catch (const Stopped&) {
        return stoppedOutput(thread, options, "");
    } catch (const std::exception& error) {
        Output out;
        out.record = baseRecord(thread, options, "");
        return failedOutput(std::move(out), std::string("fingerprint: ") + error.what());
    }
    control.report(0.1);
    // Catches a stop that came too late for the fingerprint to notice, before the layout begins.
    if (control.stopRequested()) return stoppedOutput(thread, options, fingerprint.hex);
    try {
        return renderPages(thread, options, totalInRange, media, control, fingerprint, threads, destination,
                           firstPage);
    } catch (const Stopped&) {
        return stoppedOutput(thread, options, fingerprint.hex);
    } catch (const std::exception& error) {
        // The output that renderPages was filling is lost with the exception, so a new one is
        // built with the fingerprint and the basic record.
        Output out;
        out.fingerprint = fingerprint.hex;
        out.record = baseRecord(thread, options, fingerprint.hex);
        return failedOutput(std::move(out), error.what());
    }
}

}  // namespace quirewell::PDFRenderer
