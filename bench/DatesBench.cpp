// Making a Dates for a locale and zone, and formatting a thread's worth of dates
// with three of its formatters.

#include <benchmark/benchmark.h>

#include <vector>

#include "core/export/Dates.h"

namespace quirewell {
namespace {

// Times two separate costs, building a Dates and calling the formatters of one that already
// exists. The formatting benchmarks create their Dates and their list of instants before the timed
// loop, so neither cost leaks into the other. The last benchmark takes a tenth of the same
// instants through referenceString, and the item rates, not the raw times, are what can be
// compared between the two paths.
void BM_MakeDates(benchmark::State& state) {
    const Locale locale("es_ES");
    const TimeZone zone = *TimeZone::named("Europe/Madrid");
    for (auto _ : state) {
        Dates dates(locale, zone);
        benchmark::DoNotOptimize(dates);
    }
}
BENCHMARK(BM_MakeDates);

// 100,000 messages a few minutes apart over about a year, across DST changes.
std::vector<Date> threadDates() {
    std::vector<Date> dates;
    Date at = Date::fromUnixSeconds(1704067200);
    for (int i = 0; i < 100000; ++i) {
        // Steps run from 37 to 636 seconds and are the same in each run: i = 0 adds 37, i = 1 adds
        // 37 + 7919 % 600 = 156. The product must fit an int, which fails beyond about 271,000
        // dates.
        at = at.adding(37 + (i * 7919) % 600);
        dates.push_back(at);
    }
    return dates;
}

void BM_FormatThreeFormatters(benchmark::State& state, const char* localeID, const char* zoneID) {
    const Dates dates(Locale(localeID), *TimeZone::named(zoneID));
    const std::vector<Date> all = threadDates();
    for (auto _ : state) {
        size_t bytes = 0;
        for (Date date : all) {
            bytes += dates.time.string(date).size();
            bytes += dates.full.string(date).size();
            bytes += dates.day.string(date).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()) * 3);
}
BENCHMARK_CAPTURE(BM_FormatThreeFormatters, en_US, "en_US", "America/New_York")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FormatThreeFormatters, pt_BR, "pt_BR", "America/Sao_Paulo")->Unit(benchmark::kMillisecond);

void BM_FormatThroughICU(benchmark::State& state) {
    const Dates dates(Locale("en_US"), *TimeZone::named("America/New_York"));
    const std::vector<Date> all = threadDates();
    for (auto _ : state) {
        size_t bytes = 0;
        // Takes 10,000 of the 100,000 dates, still spread over the whole period; the item count
        // below divides by the same 10.
        for (size_t i = 0; i < all.size(); i += 10) bytes += dates.time.referenceString(all[i]).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size() / 10));
}
BENCHMARK(BM_FormatThroughICU)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quirewell
