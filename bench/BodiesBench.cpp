// Decoding speed of message bodies, and the cost of hostile archives.
//
//   build/bin/bench-bodies
//
// Typical bodies report items_per_second (bodies per second on one core) and
// their archive size; hostile archives report the time per decode and the
// process's peak resident memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/store/ArchivedValues.h"
#include "core/store/AttributedBody.h"
#include "fixtures/AttributedBodyWriter.h"
#include "fixtures/TypedStreamWriter.h"

namespace {

using namespace quirewell;

// The writer's smallest body with text is about 175 bytes.
std::string bodyOfAbout(size_t archiveBytes) {
    std::string text = "word";
    while (AttributedBodyWriter::archive(text).size() < archiveBytes) text += " word";
    return AttributedBodyWriter::archive(text);
}

void decodeBodies(benchmark::State& state, const std::string& archive) {
    for (auto _ : state) {
        auto body = AttributedBody::fromData(archive);
        benchmark::DoNotOptimize(body);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["archive_bytes"] = static_cast<double>(archive.size());
}

void BM_WriterBody(benchmark::State& state) { decodeBodies(state, bodyOfAbout(static_cast<size_t>(state.range(0)))); }
BENCHMARK(BM_WriterBody)->Arg(180)->Arg(300)->Arg(450)->Arg(600);

void BM_WriterBodyWithAttachmentsAndLink(benchmark::State& state) {
    decodeBodies(state, AttributedBodyWriter::archive("\uFFFC\uFFFC look at example.com today", {"A-1", "B-2"},
                                                      {{"example.com", "https://example.com"}}));
}
BENCHMARK(BM_WriterBodyWithAttachmentsAndLink);

// The real samples beside the checkout, when they are there.
std::filesystem::path samples() {
    return std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "shared" / "data" / "typedstream";
}

void BM_RealSample(benchmark::State& state, const std::string& name) {
    std::ifstream in(samples() / name, std::ios::binary);
    if (!in) return state.SkipWithError("sample not present");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    decodeBodies(state, bytes.str());
}

// ---------------------------------------------------------------------------
// Hostile archives of about 1 MB.

constexpr size_t hostileSize = 1 << 20;

std::string header() { return TypedStreamWriter().finish(); }

// A self-referencing array, then groups that each refer back to it.
std::string manyBackReferences() {
    TypedStreamWriter w;
    w.group("@");
    w.beginObject({"NSArray", "NSObject"});
    w.group("i");
    w.integer(0);
    std::string body = w.finish();
    while (body.size() < hostileSize) body += "\x92\x92";  // type "@", object 0
    return body + "\x86";
}

// A long structure type that reads no input, repeated by an array.
std::string arraysOfNothing() {
    const std::string types = "[16777215{" + std::string(hostileSize - 64, 'a') + "}]";
    std::string out = header() + "\x84\x82";
    const auto n = static_cast<uint32_t>(types.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    return out + types;
}

// Objects nested 63 deep, again and again.
std::string deepNesting() {
    TypedStreamWriter w;
    while (w.size() < hostileSize) {
        w.group("@");
        for (int i = 0; i < 63; ++i) {
            w.beginObject({"NSArray", "NSObject"});
            w.group("@");
        }
        w.raw("\x85");
        for (int i = 0; i < 63; ++i) w.endObject();
    }
    return w.finish();
}

// Many tiny groups whose values read no input.
std::string manyNullValues() {
    std::string body = header() + "\x84\x01v";
    while (body.size() < hostileSize) body += "\x92";
    return body;
}

void BM_Hostile(benchmark::State& state, std::string (*make)()) {
    const std::string archive = make();
    for (auto _ : state) {
        try {
            const auto decoded = TypedStream::decode(archive);
            if (const auto* root = decoded.rootObject()) {
                ArchivedValues::Budget budget;
                benchmark::DoNotOptimize(ArchivedValues::plainValue(*root, 0, budget));
            }
        } catch (const TypedStream::Failure&) {
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["archive_bytes"] = static_cast<double>(archive.size());
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* name : {"AttributedBodyTextOnly", "Mention", "MultiPart", "TextStyles", "URL", "Attachment",
                             "LongMessage", "HugeWithRefs"})
        benchmark::RegisterBenchmark((std::string("BM_RealSample/") + name).c_str(), BM_RealSample, std::string(name));
    benchmark::RegisterBenchmark("BM_Hostile/arraysOfNothing", BM_Hostile, arraysOfNothing)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Hostile/manyNullValues", BM_Hostile, manyNullValues)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Hostile/deepNesting", BM_Hostile, deepNesting)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Hostile/manyBackReferences", BM_Hostile, manyBackReferences)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
