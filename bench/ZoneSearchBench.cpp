// The time-zone search: building the engine over the system's zones (the first
// build in a process also builds every zone from its file and loads ICU's name
// data), and one query over all zones, as on every keystroke.

#include <benchmark/benchmark.h>

#include <chrono>

#include "core/zones/ZoneSearch.h"

namespace quirewell {
namespace {

const Date moment = Date::fromUnixSeconds(1719835200);

void BM_FirstBuildInProcess(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ZoneSearch search(Locale("pt_BR"), moment, ZoneSearch::systemIdentifiers());
        benchmark::DoNotOptimize(search);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
// Only the first iteration is the cold one, so it runs once.
BENCHMARK(BM_FirstBuildInProcess)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Build(benchmark::State& state) {
    const auto identifiers = ZoneSearch::systemIdentifiers();
    const Locale locale(state.range(0) == 0 ? "en_US" : "es_ES");
    for (auto _ : state) {
        ZoneSearch search(locale, moment, identifiers);
        benchmark::DoNotOptimize(search);
    }
}
BENCHMARK(BM_Build)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Query(benchmark::State& state) {
    static const ZoneSearch search(Locale("es_ES"), moment, ZoneSearch::systemIdentifiers());
    static const char* queries[] = {"p", "par", "nueva zelanda", "cest", "+5:30", "ork", "hora de europa central", "zzz"};
    const char* query = queries[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(search.search(query));
    state.SetLabel(query);
}
BENCHMARK(BM_Query)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quirewell
