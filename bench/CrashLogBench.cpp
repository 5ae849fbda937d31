// Reading crash logs: a typical one, and symbols as long as a log may be,
// which the scrubbing rules must take in linear time.
#include <benchmark/benchmark.h>

#include <string>

#include "Quirewell/crash-reports/Clean.h"
#include "Quirewell/crash-reports/SystemCrashLog.h"

namespace quirewell {
namespace {

std::string typicalLog() {
    std::string log = R"({"bug_type":"309","app_name":"Quirewell","bundleID":"app.quirewell.Quirewell","timestamp":"2026-12-26 20:26:14.05 +0000"})";
    log += "\n{\"bundleInfo\":{\"CFBundleShortVersionString\":\"1.0\",\"CFBundleVersion\":\"1\"},"
           "\"osVersion\":{\"train\":\"Debian GNU/Linux 12\",\"build\":\"6.1.0-28-amd64\"},\"cpuType\":\"x86_64\","
           "\"exception\":{\"type\":\"SEGV_MAPERR\",\"signal\":\"SIGSEGV\"},\"usedImages\":[";
    for (int i = 0; i < 120; ++i)
        log += (i ? "," : "") + std::string(R"({"name":"/home/someone/lib/libpart)") + std::to_string(i) + R"(.so.6"})";
    log += "],\"faultingThread\":0,\"threads\":[{\"triggered\":true,\"frames\":[";
    for (int i = 0; i < 64; ++i)
        log += (i ? "," : "") + std::string(R"({"imageIndex":)") + std::to_string(i % 120) + R"(,"imageOffset":)" +
               std::to_string(4096 + i * 977) + R"(,"symbol":"quirewell::Library::thread(std::string const&) at /home/someone/src/Library.cpp:)" +
               std::to_string(i) + R"(","sourceFile":"/home/someone/src/Library.cpp","sourceLine":)" + std::to_string(i) + "}";
    return log + "]}]}";
}

void BM_ReadTypicalLog(benchmark::State& state) {
    const std::string log = typicalLog();
    for (auto _ : state) benchmark::DoNotOptimize(SystemCrashLog::report(log, "quirewell"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * log.size()));
}
BENCHMARK(BM_ReadTypicalLog)->Unit(benchmark::kMillisecond);

// Runs that look like addresses, user folders and numbers without being them.
void BM_ScrubLongSymbol(benchmark::State& state) {
    std::string symbol;
    const std::string piece = "name@host.x /home/ 1234567x ";
    while (symbol.size() < static_cast<size_t>(state.range(0))) symbol += piece;
    for (auto _ : state) benchmark::DoNotOptimize(Clean::symbol(symbol, 300));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * symbol.size()));
}
BENCHMARK(BM_ScrubLongSymbol)->Arg(64 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// One long run without an at sign: quadratic for a backtracking matcher.
void BM_ScrubLongRunWithoutAddress(benchmark::State& state) {
    const std::string symbol(static_cast<size_t>(state.range(0)), 'a');
    for (auto _ : state) benchmark::DoNotOptimize(Clean::symbol(symbol + "@", 300));
}
BENCHMARK(BM_ScrubLongRunWithoutAddress)->Arg(64 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quirewell
