#include "core/pdf/PDFRenderer.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "core/export/AttachmentMedia.h"
#include "core/export/Dates.h"
#include "core/export/Fingerprint.h"
#include "core/pdf/BookLayout.h"
#include "core/pdf/Canvas.h"
#include "core/pdf/ChapterHeading.h"
#include "core/pdf/PageText.h"
#include "core/pdf/Paginator.h"
#include "core/pdf/PrintedPictures.h"
#include "core/pdf/RecordLayout.h"
#include "core/pdf/RenderInput.h"
#include "core/pdf/TextMeasure.h"
#include "core/platform/PdfSurface.h"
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

std::string documentTitle(const MessageThread& thread, const ExportOptions& options, const ExportText& words) {
    if (options.layout == ExportLayout::book && options.title) return *options.title;
    if (options.layout == ExportLayout::book) return thread.conversation.title(words);
    return words(Key::messagesWith, thread.conversation.title(words));
}

VerificationRecord baseRecord(const MessageThread& thread, const ExportOptions& options, const std::string& hex) {
    VerificationRecord record;
    record.chats = thread.conversation.chatGUIDs;
    record.start = thread.range.start;
    record.end = thread.range.end;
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

Output failedOutput(Output out, std::string reason) {
    out.data.clear();
    out.pages = 0;
    out.failed = true;
    out.failure = std::move(reason);
    return out;
}

std::vector<BlockRef> layoutBlocks(const RenderInput& input, const Geometry& geometry) {
    if (input.options.layout == ExportLayout::book)
        return BookLayout::blocks(input, geometry.content.width, geometry.content.height);
    return RecordLayout::blocks(input, geometry.content.width);
}

// From edition 2, book pages that do not open a chapter carry the month of the
// latest chapter begun on an earlier page.
class RunningTitle {
public:
    void draw(Canvas& canvas, const Paginator::Page& page, const Rect& content) {
        const bool opensChapter = !page.empty() && dynamic_cast<const ChapterHeading*>(page.front().block.get());
        if (!month_.empty() && !opensChapter)
            canvas.text(PageText::make(month_, Font::serif(9), Ink::tertiary, 1.5, TextAlignment::center),
                        Rect{content.x, 21.6, content.width, 12});
        for (const Paginator::Placed& placed : page)
            if (const auto* chapter = dynamic_cast<const ChapterHeading*>(placed.block.get()))
                month_ = chapter->month();
    }

private:
    std::string month_;
};

// From edition 2, a record page (neither first nor last) whose content ends
// above four fifths of the content height says it goes on.
void continuedLine(Canvas& canvas, const Paginator::Page& page, size_t index, size_t count, const Rect& content,
                   const ExportText& words) {
    if (index == 0 || index + 1 == count) return;
    double lowest = content.minY();
    for (const Paginator::Placed& placed : page)
        lowest = std::max(lowest, placed.y + placed.block->height(content.width));
    if (!(content.maxY() - lowest > 0.2 * content.height)) return;
    canvas.text(PageText::make(words.text(Key::continuedNext), Font::system(8).withItalic(), Ink::tertiary),
                Rect{content.x, lowest + 10, content.width, 12});
}

void report(const Progress& progress, double fraction) {
    if (progress) progress(fraction);
}

bool stopped(const Stop& stop) { return stop && stop(); }

int measuringThreads(int requested) {
    if (requested > 0) return requested;
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

// The pictures the layout will print, decoded on at most two threads: each
// decoder holds a full-size picture while it works.
PrintedPictures picturesAhead(const MessageThread& thread, ExportLayout layout, AttachmentMedia& media, int requested) {
    const bool book = layout == ExportLayout::book;
    PrintedPictures printed(book ? BookLayout::pictureMaxPixels : RecordLayout::pictureMaxPixels,
                            book ? BookLayout::pictureQuality : RecordLayout::pictureQuality);
    std::vector<Attachment> wanted;
    for (const Message& message : thread.messages) {
        if (message.conversationEvent) continue;
        for (const Attachment& file : message.attachments)
            if (!book || file.kind == AttachmentKind::image || file.kind == AttachmentKind::video)
                wanted.push_back(file);
    }
    printed.prepare(wanted, media, std::min(2, measuringThreads(requested)));
    return printed;
}

Output renderPages(const MessageThread& thread, const ExportOptions& options, std::optional<int64_t> totalInRange,
                   AttachmentMedia& media, const Progress& progress, const Stop& stop,
                   const Fingerprint::Result& fingerprint, int threads) {
    const std::string& hex = fingerprint.hex;
    const Geometry frame = geometry(options.paper, options.layout);
    const PrintedPictures printed = picturesAhead(thread, options.layout, media, threads);
    const RenderInput input{
        thread,  options, fingerprint, media, totalInRange.value_or(static_cast<int64_t>(thread.messages.size())),
        &printed};
    const std::vector<BlockRef> blocks = layoutBlocks(input, frame);
    report(progress, 0.5);
    if (stopped(stop)) return stoppedOutput(thread, options, hex);

    // A book keeps its headings and time notes with what follows even across the gaps after them.
    const Paginator paginator{frame.page, frame.content, options.layout == ExportLayout::book};
    measureAhead(blocks, frame.content.width, measuringThreads(threads));
    const std::vector<Paginator::Page> pages = paginator.paginate(blocks);
    const auto pageCount = static_cast<int64_t>(pages.size());

    Output out;
    out.fingerprint = hex;
    out.record = baseRecord(thread, options, hex);
    out.record.names = names(thread);
    out.record.pages = pageCount;
    out.pages = pageCount;
    if (!out.record.json()) return failedOutput(std::move(out), "the verification record cannot be written");

    const ExportText words = options.words();
    const Dates dates(options);
    const std::string range = dates.range(thread.firstDate(), thread.lastDate());
    const std::string title = documentTitle(thread, options, words);
    const int64_t edition = options.edition.value_or(1);
    platform::PdfDocument::Info info;
    info.title = title;
    info.creator = creator(options);
    info.author = options.meName.empty() ? "Quirewell" : options.meName;
    info.subject = words(edition >= 2 ? Key::pdfSubjectV2 : Key::pdfSubject, range, hex);
    const auto keywords = out.record.encoded();
    if (!keywords) return failedOutput(std::move(out), "the verification record could not be written");
    info.keywords = *keywords;
    info.created = options.exportedAt;

    platform::PdfDocument document(frame.page);
    if (!document.isValid()) return failedOutput(std::move(out), "no PDF context: " + document.problem());
    document.setInfo(info);

    RunningTitle runningTitle;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (stopped(stop)) {
            document.finish();
            return stoppedOutput(thread, options, hex);
        }
        document.beginPage(frame.page);
        Canvas canvas(document, frame.page);
        canvas.fill(Rect{0, 0, frame.page.width, frame.page.height}, Ink::white, 0);
        paginator.draw(pages[i], canvas);
        if (edition >= 2 && options.layout == ExportLayout::record)
            continuedLine(canvas, pages[i], i, pages.size(), frame.content, words);
        if (edition >= 2 && options.layout == ExportLayout::book) runningTitle.draw(canvas, pages[i], frame.content);
        decorate(canvas, static_cast<int64_t>(i) + 1, pageCount, options.layout, title, range, hex, frame.content,
                 words, edition >= 2);
        document.endPage();
        if (const std::string problem = document.problem(); !problem.empty())
            return failedOutput(std::move(out), "page " + std::to_string(i + 1) + ": " + problem);
        if (i % 8 == 0) report(progress, 0.5 + 0.5 * static_cast<double>(i + 1) / static_cast<double>(pageCount));
    }
    out.data = document.finish();
    if (const std::string problem = document.problem(); !problem.empty())
        return failedOutput(std::move(out), "finishing the PDF: " + problem);
    if (out.data.empty()) return failedOutput(std::move(out), "the PDF came out empty");
    report(progress, 1.0);
    return out;
}

}  // namespace

void measureAhead(const std::vector<BlockRef>& blocks, double width, int threads) {
    // Below this many blocks a helper costs more than it saves.
    constexpr size_t blocksPerHelper = 256;
    const size_t helpers =
        std::min<size_t>(threads > 1 ? static_cast<size_t>(threads) : 0, blocks.size() / blocksPerHelper);
    if (helpers < 2) return;
    std::atomic<size_t> next{0};
    const auto work = [&] {
        const TextMeasure::MeasuringOnly scope;
        constexpr size_t batch = 32;
        for (size_t start = next.fetch_add(batch); start < blocks.size(); start = next.fetch_add(batch))
            for (size_t i = start; i < std::min(start + batch, blocks.size()); ++i) blocks[i]->height(width);
    };
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (size_t i = 0; i < helpers; ++i) pool.emplace_back(work);
    for (std::thread& helper : pool) helper.join();
}

Geometry geometry(Paper paper, ExportLayout layout) {
    const Paper::Size size = paper.size();
    const double r = layout == ExportLayout::record ? 28 : 0;
    const double height = ((size.height - 86.4) - r) - 26;
    return Geometry{Size{size.width, size.height}, Rect{54, 43.2 + r, size.width - 108, height}};
}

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
    return render(thread, options, totalInRange, media, control.progress, control.stop, threads);
}

std::string bookTitle(const MessageThread& thread, const ExportOptions& options) {
    return BookLayout::defaultTitle(thread, options, options.words());
}

std::vector<Attachment> coverChoices(const MessageThread& thread) {
    std::vector<Attachment> choices;
    for (const Message& message : thread.messages)
        for (const Attachment& file : message.attachments)
            if (file.kind == AttachmentKind::image && file.isAvailable) choices.push_back(file);
    std::reverse(choices.begin(), choices.end());
    return choices;
}

std::optional<Attachment> coverPhoto(const MessageThread& thread, const ExportOptions& options,
                                     AttachmentMedia& media) {
    std::vector<Attachment> oldestFirst = coverChoices(thread);
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    return BookLayout::coverPhoto(oldestFirst, options, media);
}

Output render(const MessageThread& thread, const ExportOptions& options, std::optional<int64_t> totalInRange,
              AttachmentMedia& media, const Progress& progress, const Stop& stop, int threads) {
    Fingerprint::Result fingerprint;
    try {
        // Runs to its end: the stop is first asked after it.
        fingerprint = Fingerprint::compute(thread, media);
    } catch (const std::exception& error) {
        Output out;
        out.record = baseRecord(thread, options, "");
        return failedOutput(std::move(out), std::string("fingerprint: ") + error.what());
    }
    report(progress, 0.1);
    if (stopped(stop)) return stoppedOutput(thread, options, fingerprint.hex);
    try {
        return renderPages(thread, options, totalInRange, media, progress, stop, fingerprint, threads);
    } catch (const std::exception& error) {
        Output out;
        out.fingerprint = fingerprint.hex;
        out.record = baseRecord(thread, options, fingerprint.hex);
        return failedOutput(std::move(out), error.what());
    }
}

}  // namespace quirewell::PDFRenderer
