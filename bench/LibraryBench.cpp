// The conversation library on a large data folder: loading the conversation
// list, the whole thread of the largest conversation, and its last 50,000
// messages as a date range.
//
// The data folder is QUIREWELL_BENCH_DATA (a folder written by
// `quirewell-dev sample library --out DIR --small --benchmark 500000`).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>

#include "core/library/Library.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;

// Times a Library over a store and an address book on disk. LibraryLoad opens everything anew in
// each iteration, while the two thread benchmarks open it and choose the largest conversation
// before their loops, so that just the thread() calls are timed. Each benchmark asks dataFolder()
// first and reports an error instead of a time when the variable is unset.
std::optional<fs::path> dataFolder() {
    const char* dir = std::getenv("QUIREWELL_BENCH_DATA");
    if (!dir) return std::nullopt;
    return fs::path(dir);
}

std::unique_ptr<Library> openLibrary(const fs::path& folder) {
    auto contacts = std::make_shared<ContactsBook>();
    contacts->load({folder / "AddressBook" / "AddressBook-v22.abcddb"});
    return std::make_unique<Library>(std::make_shared<MessagesDatabase>(folder / "Messages" / "chat.db"), contacts);
}

const Conversation& largest(const Library& library) {
    // Needs at least one conversation, since front() of an empty list is undefined. Among equally
    // large ones the first wins.
    const Conversation* best = &library.conversations()->front();
    for (const Conversation& c : *library.conversations())
        if (c.messageCount > best->messageCount) best = &c;
    return *best;
}

long maxResidentKB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux this is in kilobytes and is the highest value since the process started, so it does
    // not fall when memory is freed.
    return usage.ru_maxrss;
}

void LibraryLoad(benchmark::State& state) {
    const auto folder = dataFolder();
    if (!folder) return state.SkipWithError("set QUIREWELL_BENCH_DATA to a sample library folder");
    for (auto _ : state) {
        // The library is destroyed at the end of each pass, so closing it is timed as well.
        auto library = openLibrary(*folder);
        benchmark::DoNotOptimize(library->conversations()->size());
    }
}

void ThreadWhole(benchmark::State& state) {
    const auto folder = dataFolder();
    if (!folder) return state.SkipWithError("set QUIREWELL_BENCH_DATA to a sample library folder");
    auto library = openLibrary(*folder);
    const Conversation conversation = largest(*library);
    const long before = maxResidentKB();
    size_t messages = 0;
    for (auto _ : state) {
        const MessageThread thread = library->thread(conversation, DateRange::all());
        messages = thread.messages.size();
    }
    state.counters["messages"] = static_cast<double>(messages);
    // Growth of the process's peak, spread over the messages: 200,000 KB more for 500,000 messages
    // gives 409.6 bytes each. Memory that fits under a peak reached earlier does not show. An
    // empty thread reports 0 instead of dividing by zero.
    state.counters["peakBytesPerMessage"] =
        messages ? static_cast<double>(maxResidentKB() - before) * 1024.0 / static_cast<double>(messages) : 0;
}

void ThreadLast50k(benchmark::State& state) {
    const auto folder = dataFolder();
    if (!folder) return state.SkipWithError("set QUIREWELL_BENCH_DATA to a sample library folder");
    auto library = openLibrary(*folder);
    const Conversation conversation = largest(*library);
    const MessageThread whole = library->thread(conversation, DateRange::all());
    if (whole.messages.size() < 50'000) return state.SkipWithError("the largest conversation is too small");
    // With 500,000 messages this takes the date at index 450,000 and leaves the end open. The size
    // check above must come first, because the unsigned subtraction would wrap around for a
    // shorter thread.
    const DateRange range{whole.messages[whole.messages.size() - 50'000].date, std::nullopt};
    size_t messages = 0;
    for (auto _ : state) {
        const MessageThread thread = library->thread(conversation, range);
        messages = thread.messages.size();
    }
    state.counters["messages"] = static_cast<double>(messages);
}

// Fixed iteration counts keep the benchmark library from repeating these slow runs until it has
// gathered enough time.
BENCHMARK(LibraryLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ThreadWhole)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ThreadLast50k)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace quirewell
