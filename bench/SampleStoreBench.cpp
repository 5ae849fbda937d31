// Writing the benchmark chat of the sample library: one transaction, the
// writer's prepared statements re-bound for every row.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "fixtures/Conversations.h"
#include "fixtures/Fixture.h"

namespace {

using namespace quirewell;
namespace fs = std::filesystem;

// Times filling a store with the benchmark chat, from opening the writer to closing it again. Each
// iteration starts on an empty folder that is prepared while the clock stands still. The writer's
// own message counts are summed over the iterations and reported as rows per second.
void BenchmarkChat(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("quirewell-bench-store-" + std::to_string(getpid()));
    int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder);
        fs::create_directories(folder);
        state.ResumeTiming();
        {
            // The inner scope ends the writer within the timed part, before the next iteration
            // deletes the folder under it.
            Writer writer(folder, "America/Los_Angeles");
            writer.db().execute("BEGIN");
            Conversations::benchmark(writer, state.range(0), Fixture::defaultEnd());
            writer.db().execute("COMMIT");
            writer.finish();
            rows += writer.messageCount();
        }
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
    fs::remove_all(folder);
}
BENCHMARK(BenchmarkChat)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
