// The search across all messages on a large data folder: building the index
// over its own store connection, and searching it with the excerpts of the hits.
//
// The data folder is QUIREWELL_BENCH_DATA (a folder written by
// `quirewell-dev sample library --out DIR --small --benchmark 500000`).
//
//   QUIREWELL_BENCH_DATA=DIR build/bin/bench-librarysearch --benchmark_repetitions=5

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/library/Library.h"
#include "core/library/LibrarySearch.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;

// Times LibrarySearch over a whole store: building it, streaming the texts alone, and running
// queries. folder() reads the store path and the conversation list once for all three, so listing
// conversations is in none of the timings, and its null result makes a benchmark skip with an
// error. BuildIndex makes a new search in each iteration, whereas the captures of Search share a
// single one that lives until the process exits.
struct Folder {
    fs::path store;
    std::vector<Conversation> conversations;
};

// The store and its conversation list, read once.
const Folder* folder() {
    // A null result is kept too, so the variable must be set before the first call. The return
    // type is spelled out because the lambda returns nullptr in one branch and a unique_ptr in the
    // other.
    static const std::unique_ptr<Folder> loaded = []() -> std::unique_ptr<Folder> {
        const char* dir = std::getenv("QUIREWELL_BENCH_DATA");
        if (!dir) return nullptr;
        auto f = std::make_unique<Folder>();
        f->store = fs::path(dir) / "Messages" / "chat.db";
        // The temporary Library lives to the end of this statement, so its list is assigned before
        // the library goes away.
        f->conversations =
            *Library(std::make_shared<MessagesDatabase>(f->store), std::make_shared<ContactsBook>()).conversations();
        return f;
    }();
    return loaded.get();
}

double residentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BuildIndex(benchmark::State& state) {
    const Folder* f = folder();
    if (!f) return state.SkipWithError("set QUIREWELL_BENCH_DATA to a sample library folder");
    const double before = residentMB();
    size_t messages = 0, folded = 0, indexBytes = 0, allBytes = 0;
    for (auto _ : state) {
        const LibrarySearch search(f->store, f->conversations);
        const TextIndex& index = search.index();
        messages = index.size();
        // Leaves one byte per message out of the text size, so that byte counts as overhead below:
        // 3 messages in 33 bytes give 30 folded bytes.
        folded = index.bytes().size() - index.size();
        // Capacity instead of size, so that memory reserved but not filled is counted too.
        indexBytes = index.bytes().capacity() + index.starts().capacity() * sizeof(size_t);
        allBytes = search.memoryBytes();
    }
    const double n = static_cast<double>(messages);
    state.counters["messages"] = n;
    state.counters["foldedMB"] = static_cast<double>(folded) / 1e6;
    // What the index takes beyond the text itself: 60 MB for 50 MB of text in 500,000 messages is
    // 20 bytes per message.
    state.counters["indexOverheadPerMessage"] = (static_cast<double>(indexBytes) - static_cast<double>(folded)) / n;
    state.counters["allOverheadPerMessage"] = (static_cast<double>(allBytes) - static_cast<double>(folded)) / n;
    // Both readings are peaks of the whole process, so a build that stays below an earlier peak
    // shows no growth.
    state.counters["peakGrowthMB"] = residentMB() - before;
}
BENCHMARK(BuildIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading the searchable texts alone: the floor under building the index.
void StreamTexts(benchmark::State& state) {
    const Folder* f = folder();
    if (!f) return state.SkipWithError("set QUIREWELL_BENCH_DATA to a sample library folder");
    MessagesDatabase database(f->store);
    size_t rows = 0;
    for (auto _ : state) {
        // Reset in each pass, so the counter gives the rows of one pass and not the sum over the
        // iterations.
        rows = 0;
        database.forEachText([&](int64_t, int64_t, int64_t, const std::string&) { ++rows; });
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(StreamTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

void Search(benchmark::State& state, const std::string& text) {
    const Folder* f = folder();
    if (!f) return state.SkipWithError("set QUIREWELL_BENCH_DATA to a sample library folder");
    // The first capture to run builds the index here, ahead of its timed loop, and later captures
    // and repeated calls reuse it. A plain local would rebuild the index each time the benchmark
    // function is entered.
    static LibrarySearch search(f->store, f->conversations);
    const SearchQuery query(text);
    size_t hits = 0, matches = 0;
    for (auto _ : state) {
        const auto found = search.search(query);
        hits = found.size();
        matches = 0;
        // One hit can stand for several messages, so this sum is reported apart from the number of
        // hits.
        for (const auto& hit : found) matches += static_cast<size_t>(hit.count);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["matchingMessages"] = static_cast<double>(matches);
}
BENCHMARK_CAPTURE(Search, oneTerm, std::string("tacos"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, threeTerms, std::string("what dinner want"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, commonTerm, std::string("the"))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quirewell
