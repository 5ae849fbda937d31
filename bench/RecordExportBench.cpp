// PDF exports of a text-only 20,000-message thread in the record and the book
// layout: end to end, the layout and pagination alone, and the drawing alone.
// Counters give pages per second. With QUIREWELL_BENCH_LIBRARY naming a data
// folder and QUIREWELL_BENCH_CONVERSATION one of its conversations, that
// conversation is exported instead (e.g. the photo-heavy one of the full
// sample library).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <thread>

#include "core/export/AttachmentMedia.h"
#include "core/export/Fingerprint.h"
#include "core/library/Library.h"
#include "core/pdf/BookLayout.h"
#include "core/pdf/Canvas.h"
#include "core/pdf/PDFRenderer.h"
#include "core/pdf/Paginator.h"
#include "core/pdf/PdfAssembly.h"
#include "core/pdf/RecordLayout.h"
#include "core/pdf/TextMeasure.h"
#include "core/render/PdfSurface.h"
#include "core/store/ContactsBook.h"
#include "core/store/MessagesDatabase.h"

namespace quirewell {
namespace {

// Times the PDF export as a whole and its stages by themselves. benchThread() supplies a
// conversation that is loaded or made up once and then kept, and benchOptions() fixes all settings
// but the layout. endToEnd goes through PDFRenderer::render, while the stage benchmarks take the
// steps by hand: fingerprint, RenderInput and page geometry first, then layOut() for the blocks,
// the Paginator for the pages, and a Canvas on a PdfDocument for the drawing. Each of them reports
// pages per second.
MessageThread madeUpThread(int count) {
    MessageThread thread;
    thread.conversation.chatGUIDs = {"iMessage;-;+15555550100"};
    const Participant ana{"+15555550100", "Ana"};
    thread.conversation.participants = {ana};
    Date at = Date::fromUnixSeconds(1704067200);
    const std::string words =
        "Lunch tomorrow? I can bring the big salad and bread, see you at noon. Then we could walk by the river "
        "and see whether the boats are out, if the weather holds. ";
    for (int i = 0; i < count; ++i) {
        // Gaps run from 40 to 5039 seconds, so dates strictly increase: i = 2 adds 40 + 15838 %
        // 5000 = 878.
        at = at.adding(40 + (i * 7919) % 5000);
        Message m;
        m.id = i + 1;
        m.guid = "GUID-" + std::to_string(i);
        m.date = at;
        m.isFromMe = i % 3 == 0;
        if (!m.isFromMe) m.sender = ana;
        m.service = i % 13 == 0 ? "SMS" : "iMessage";
        // The text has 159 characters, so lengths run from 20 to 158: i = 1 gives 51, i = 5 gives
        // 20 + 155 % 139 = 36.
        m.text = words.substr(0, 20 + static_cast<size_t>(i * 31) % (words.size() - 20));
        if (i % 7 == 0) m.reactions = {Reaction{ReactionKind::love, "\u2764\uFE0F", !m.isFromMe, ana, at.adding(30)}};
        if (i % 25 == 0) {
            m.editedAt = at.adding(20);
            m.editHistory = {EditVersion{"earlier", std::nullopt}};
        }
        thread.messages.push_back(std::move(m));
    }
    return thread;
}

const MessageThread& benchThread() {
    static const MessageThread thread = [] {
        const char* folder = std::getenv("QUIREWELL_BENCH_LIBRARY");
        const char* id = std::getenv("QUIREWELL_BENCH_CONVERSATION");
        // Both variables are needed; with just one of them set, the made-up thread is used.
        if (!folder || !id) return madeUpThread(20000);
        const std::filesystem::path dir(folder);
        auto contacts = std::make_shared<ContactsBook>();
        // The address book is optional here; without it the contacts stay empty and the export
        // still runs.
        if (std::filesystem::exists(dir / "AddressBook" / "AddressBook-v22.abcddb"))
            contacts->load({dir / "AddressBook" / "AddressBook-v22.abcddb"});
        Library library(std::make_shared<MessagesDatabase>(dir / "Messages" / "chat.db"), contacts);
        // The thread is returned by value because the library is destroyed when the lambda ends.
        for (const Conversation& c : *library.conversations())
            if (c.id == id) return library.thread(c, DateRange::all());
        std::cerr << "no conversation " << id << "\n";
        // Ends the whole run instead of falling back, since the made-up thread would give figures
        // for something other than the conversation asked for.
        std::exit(1);
    }();
    return thread;
}

ExportOptions benchOptions(ExportLayout layout) {
    ExportOptions o;
    o.layout = layout;
    o.localeID = "en_US";
    o.timeZoneID = "America/New_York";
    o.edition = 3;
    o.appVersion = "1.0";
    return o;
}

void endToEnd(benchmark::State& state, ExportLayout layout) {
    const MessageThread& thread = benchThread();
    const ExportOptions options = benchOptions(layout);
    int64_t pages = 0, bytes = 0;
    for (auto _ : state) {
        // The last argument is the thread count from the registration, so the same export can be
        // compared with and without layout workers.
        const auto out = PDFRenderer::render(thread, options, std::nullopt, AttachmentMedia::shared(), {},
                                             static_cast<int>(state.range(0)));
        // Pages add up over all iterations because the rate below needs the total, while bytes
        // keeps the size of the last export.
        pages += out.pages;
        bytes = static_cast<int64_t>(out.data.size());
    }
    // The rate divides the total by the elapsed time and the next counter divides it by the
    // iterations: 3 exports of 400 pages in 2 seconds give 600 pages/s and 400 pages.
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
    state.counters["pages"] = static_cast<double>(pages / state.iterations());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_RecordExportEndToEnd(benchmark::State& state) { endToEnd(state, ExportLayout::record); }
void BM_BookExportEndToEnd(benchmark::State& state) { endToEnd(state, ExportLayout::book); }

std::vector<BlockRef> layOut(const RenderInput& input, const PDFRenderer::Geometry& frame) {
    return input.options.layout == ExportLayout::book
               ? BookLayout::blocks(input, frame.content.width, frame.content.height)
               : RecordLayout::blocks(input, frame.content.width);
}

void layoutAndPaginate(benchmark::State& state, ExportLayout layout) {
    const MessageThread& thread = benchThread();
    const ExportOptions options = benchOptions(layout);
    // Computed once before the loop, so the cost of the fingerprint is left out of the layout
    // figures.
    const auto fingerprint = Fingerprint::compute(thread, AttachmentMedia::shared());
    const RenderInput input{thread, options, fingerprint, AttachmentMedia::shared(),
                            static_cast<int64_t>(thread.messages.size())};
    const auto frame = PDFRenderer::geometry(options.paper, layout);
    int64_t pages = 0;
    for (auto _ : state) {
        const Paginator paginator{frame.page, frame.content, layout == ExportLayout::book};
        // The blocks are made anew in each pass, so measuring them is part of the time and not
        // carried over from the pass before.
        pages += static_cast<int64_t>(paginator.paginate(layOut(input, frame)).size());
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}

void BM_RecordLayoutAndPaginate(benchmark::State& state) { layoutAndPaginate(state, ExportLayout::record); }
void BM_BookLayoutAndPaginate(benchmark::State& state) { layoutAndPaginate(state, ExportLayout::book); }

// Pages already placed, drawn again into a fresh document each time; with
// argument 1 the blocks were measured on another thread, so every text is
// shaped again where it is drawn, as in an export with layout workers.
void BM_RecordDrawOnly(benchmark::State& state) {
    const MessageThread& thread = benchThread();
    const ExportOptions options = benchOptions(ExportLayout::record);
    const auto fingerprint = Fingerprint::compute(thread, AttachmentMedia::shared());
    const RenderInput input{thread, options, fingerprint, AttachmentMedia::shared(),
                            static_cast<int64_t>(thread.messages.size())};
    const auto frame = PDFRenderer::geometry(options.paper, ExportLayout::record);
    const Paginator paginator{frame.page, frame.content};
    int64_t drawn = 0;
    for (auto _ : state) {
        // Layout, measuring and pagination happen while the clock is stopped. They are repeated in
        // each pass so that drawing starts from blocks that have not been drawn before.
        state.PauseTiming();
        const auto blocks = layOut(input, frame);
        if (state.range(0) == 1) {
            std::thread measuring([&] {
                // Must stand before the loop, as it applies while it is in scope on this thread.
                // The heights themselves are dropped; the calls are made for the measuring.
                const TextMeasure::MeasuringOnly scope;
                for (const BlockRef& block : blocks) block->height(frame.content.width);
            });
            // Joined before pagination because the thread works on the same blocks by reference.
            measuring.join();
        }
        const auto pages = paginator.paginate(blocks);
        state.ResumeTiming();
        // A new document per pass; with a shared one, pages would pile up and each call to
        // PdfAssembly::bytes would have more to write than the last.
        PdfDocument document(frame.page);
        for (const auto& page : pages) {
            document.beginPage(frame.page);
            // Made for the page just begun, so each page gets its own canvas, and drawing has to
            // finish before endPage.
            Canvas canvas(document, frame.page);
            paginator.draw(page, canvas);
            document.endPage();
        }
        // Assembling the file is inside the timed part, so the figure covers drawing plus writing
        // out the document.
        benchmark::DoNotOptimize(PdfAssembly::bytes(document));
        drawn += static_cast<int64_t>(pages.size());
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kIsRate);
}

// The argument is the number of threads laying out; 0 means as many as help.
BENCHMARK(BM_RecordExportEndToEnd)
    ->Arg(1)
    ->Arg(4)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
// Real time makes the rate use wall-clock time, and process CPU time adds up the work of all
// threads. By default the CPU time of the main thread alone would count, and layout workers would
// look free.
BENCHMARK(BM_BookExportEndToEnd)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_RecordLayoutAndPaginate)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_BookLayoutAndPaginate)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
// 0 keeps the measuring on the drawing thread, 1 moves it to another.
BENCHMARK(BM_RecordDrawOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace quirewell
