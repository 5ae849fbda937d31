// quirewell-dev bench exports DIR [ID] --out FOLDER [--threads N] [--no-verify]
// [--stops]: exports one conversation (the largest when no ID is given) as
// CSV, record PDF and book PDF, verifies each PDF, and prints one JSON line per
// step and a table side by side: wall time, times the CSV export, CPU time
// over wall time (cores used) and the process's peak memory during the step.
// With --stops, each PDF export is also stopped at a few moments and the time
// from the stop to the end of the export is printed.
//
// Peak memory is the resident high-water mark, reset before each step
// (/proc/self/clear_refs), so one run measures every step. The verifications
// come last, after the benchmark has let go of its own copy of the thread:
// verifying reads the messages from the store itself, as the app does, and
// the copy the exports used would otherwise count twice.

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>
#include <nlohmann/json.hpp>

#include "core/export/AttachmentMedia.h"
#include "core/pdf/ExportJob.h"
#include "core/pdf/Verifier.h"
#include "tools/DataFolder.h"
#include "tools/DevCommand.h"

namespace quirewell::dev {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

constexpr const char* usage = "usage: bench exports DIR [ID] --out FOLDER [--threads N] [--no-verify] [--stops]";

double cpuSeconds() {
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(used.ru_utime) + seconds(used.ru_stime);
}

int64_t statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
    return 0;
}

// jemalloc's control, when the programs are linked with it.
extern "C" int mallctl(const char* name, void* old, size_t* oldLength, void* value, size_t length)
    __attribute__((weak));

// Pages freed before the step go back to the system first, so that the step's
// peak is its own.
void resetPeak() {
    if (mallctl)
        mallctl("arena.4096.purge", nullptr, nullptr, nullptr, 0);  // every arena
    else
        malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Step {
    std::string name;
    double seconds = 0;
    double cores = 0;
    double peakMB = 0;
    Json facts;
};

template <typename Work>
Step measure(const std::string& name, Work&& work) {
    resetPeak();
    const auto start = Clock::now();
    const double cpu = cpuSeconds();
    Step step{name};
    step.facts = work();
    step.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    step.cores = (cpuSeconds() - cpu) / step.seconds;
    step.peakMB = static_cast<double>(statusKilobytes("VmHWM")) / 1024.0;
    Json line{{"step", name}, {"seconds", step.seconds}, {"cores", step.cores}, {"peakMB", step.peakMB}};
    line.update(step.facts);
    std::cout << line.dump() << std::endl;
    return step;
}

ExportOptions benchOptions(ExportLayout layout) {
    return ExportJob::options(layout, std::nullopt, std::nullopt, "", "letter", *TimeZone::named("America/New_York"),
                              Locale("en_US"), Date::fromUnixSeconds(1.8e9));
}

Json exportFacts(const ExportJob::Exported& exported) {
    Json facts{{"bytes", exported.bytes.value_or(0)}};
    if (exported.pages) facts["pages"] = *exported.pages;
    return facts;
}

// Stops an export after `after` seconds; gives the seconds from the stop to its end.
double stopLatency(const MessageThread& thread, const ExportOptions& options, const fs::path& to, double after) {
    StopFlag flag;
    Clock::time_point stoppedAt{};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(after));
        stoppedAt = Clock::now();
        flag.set();
    });
    ExportJob::Run run{flag.control(), ExportFiles::Durability::unsynced, {}};
    bool stopped = false;
    try {
        ExportJob::write(thread, ExportFormat::pdf, options, to, AttachmentMedia::shared(), run);
    } catch (const ExportFiles::Failure& failure) {
        stopped = failure.kind == ExportFiles::Failure::Kind::stopped;
    }
    const auto end = Clock::now();
    stopper.join();
    return stopped ? std::chrono::duration<double>(end - stoppedAt).count() : -1;
}

void printTable(const std::vector<Step>& steps, double csvSeconds) {
    std::printf("\n%-16s %10s %8s %7s %10s %8s\n", "step", "seconds", "x CSV", "cores", "peak MB", "pages");
    for (const Step& step : steps)
        std::printf("%-16s %10.2f %8.1f %7.1f %10.0f %8s\n", step.name.c_str(), step.seconds,
                    step.seconds / csvSeconds, step.cores, step.peakMB,
                    step.facts.contains("pages") ? std::to_string(step.facts["pages"].get<int64_t>()).c_str() : "");
}

int benchExports(const std::vector<std::string>& raw) {
    Arguments args(raw, {"--no-verify", "--stops"});
    const auto out = args.option("--out");
    if (args.positional().empty() || args.positional().size() > 2 || !out || !args.errors().empty())
        return usageError(usage);
    std::string problem;
    const auto threads = threadsOption(args, problem);
    if (!threads) return usageError(problem);
    const auto library = openLibrary(args.positional()[0]);
    const Conversation* chosen = nullptr;
    if (args.positional().size() == 2) {
        chosen = findConversation(*library, args.positional()[1]);
    } else {
        for (const Conversation& c : *library->conversations())
            if (!chosen || c.messageCount > chosen->messageCount) chosen = &c;
    }
    if (!chosen) return usageError("no such conversation");
    fs::create_directories(*out);
    const fs::path folder(*out);
    AttachmentMedia& media = AttachmentMedia::shared();
    ExportJob::Run run{{}, ExportFiles::Durability::unsynced, library->storePlaces(), *threads};

    std::vector<Step> steps;
    MessageThread thread;
    steps.push_back(measure("thread", [&] {
        thread = library->thread(*chosen, DateRange::all());
        return Json{{"messages", thread.messages.size()}};
    }));
    steps.push_back(measure("csv", [&] {
        return exportFacts(ExportJob::write(thread, ExportFormat::csv, benchOptions(ExportLayout::record),
                                            folder / "bench.csv", media, run));
    }));
    const auto pdfFile = [&](ExportLayout layout) { return folder / ("bench-" + std::string(layout.raw()) + ".pdf"); };
    for (const ExportLayout layout : {ExportLayout::record, ExportLayout::book})
        steps.push_back(measure(std::string(layout.raw()) + " pdf", [&] {
            return exportFacts(
                ExportJob::write(thread, ExportFormat::pdf, benchOptions(layout), pdfFile(layout), media, run));
        }));

    std::vector<Json> stops;
    if (args.flag("--stops"))
        for (const ExportLayout layout : {ExportLayout::record, ExportLayout::book})
            for (const double after : {0.05, 0.3, 1.0, 3.0, 10.0, 30.0}) {
                const double latency = stopLatency(thread, benchOptions(layout), folder / "stopped.pdf", after);
                stops.push_back(Json{{"stop", std::string(layout.raw())}, {"after", after}, {"latency", latency}});
            }

    thread = MessageThread{};
    if (!args.flag("--no-verify"))
        for (const ExportLayout layout : {ExportLayout::record, ExportLayout::book})
            steps.push_back(measure("verify " + std::string(layout.raw()), [&] {
                const ExportJob::Verification checked = ExportJob::verify(pdfFile(layout), library.get(), media);
                return Json{{"case", Verifier::caseName(checked.check.outcome)},
                            {"sameBytes", checked.check.sameBytes}};
            }));
    printTable(steps, steps[1].seconds);
    for (const Json& stop : stops) std::cout << stop.dump() << std::endl;
    return 0;
}

const DevCommandRegistration registration{
    {"bench exports",
     "bench exports DIR [ID] --out FOLDER [--threads N] [--no-verify] [--stops]   time and weigh CSV, record and book exports and "
     "their verification",
     benchExports}};

}  // namespace
}  // namespace quirewell::dev
