// Inputs built to be expensive: one message with reactions from many distinct
// senders, a long property-list array, and a small property list whose objects
// share references at every level (refused before it is expanded).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/library/ThreadBuilder.h"
#include "core/store/PropertyList.h"

namespace quirewell {
namespace {

using MessageRow = MessagesDatabase::MessageRow;

// Times ThreadBuilder::build and PropertyList::parseBinary on inputs made in memory. The first
// benchmark fakes database rows, one message followed by reactions to it, and passes stub lookups,
// so no store or contacts take part. The other two encode their objects with arrayOf, join them
// with binaryList, whose object 0 is the root, and report the byte size beside the time. Each
// benchmark runs at two sizes, which shows how the time grows with the input.
MessageRow messageRow(int64_t id, int64_t handle) {
    MessageRow r;
    r.id = id;
    r.guid = "G" + std::to_string(id);
    r.text = id == 1 ? "hello" : "";
    r.handleID = handle;
    r.date = 700'000'000'000'000'000 + id;
    r.service = "iMessage";
    return r;
}

void ReactionsFromDistinctSenders(benchmark::State& state) {
    std::vector<MessageRow> rows{messageRow(1, 1)};
    for (int64_t i = 0; i < state.range(0); ++i) {
        // Id and handle 1 belong to the message, so reactions start at 2. The lookup names a
        // sender after the handle, so no two reactions share one.
        MessageRow r = messageRow(i + 2, i + 2);
        // G1 is the guid that messageRow gives to row 1; the two must stay in step for the
        // reactions to refer to that message.
        r.associatedGUID = "p:0/G1";
        r.associatedType = 2000 + i % 6;
        rows.push_back(std::move(r));
    }
    const auto lookup = [](int64_t id) { return std::optional<Participant>(Participant{std::to_string(id), {}}); };
    const auto resolve = [](const std::optional<std::string>&) { return std::optional<std::string>(); };
    const auto exists = [](const std::string&) { return false; };
    for (auto _ : state) {
        const auto messages = ThreadBuilder::build(rows, {}, lookup, resolve, exists);
        benchmark::DoNotOptimize(messages.front().reactions.size());
    }
}
BENCHMARK(ReactionsFromDistinctSenders)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void bigEndian(std::string& out, uint64_t value, int width) {
    // Most significant byte first: 258 at width 4 becomes 00 00 01 02. Bits above the width are
    // dropped silently, so the width must suffice for the value.
    for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A binary list of the given objects with 4-byte references and offsets.
std::string binaryList(const std::vector<std::string>& objects) {
    std::string out = "bplist00";
    std::vector<uint64_t> offsets;
    for (const std::string& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    const uint64_t table = out.size();
    for (uint64_t offset : offsets) bigEndian(out, offset, 4);
    // Starts the 32-byte trailer: 6 zero bytes, the widths of an offset and of a reference, then
    // three 8-byte numbers for the object count, the root's index and the start of the offset
    // table.
    out += std::string(6, '\0');
    out.push_back(4);
    out.push_back(4);
    bigEndian(out, objects.size(), 8);
    bigEndian(out, 0, 8);
    bigEndian(out, table, 8);
    return out;
}

std::string arrayOf(const std::vector<uint32_t>& refs) {
    // The low four bits F say that the count follows as an integer object, and 0x12 starts one of
    // 4 bytes. An array of two references thus takes 1 + 1 + 4 + 8 = 14 bytes.
    std::string out(1, static_cast<char>(0xAF));
    out += "\x12";
    bigEndian(out, refs.size(), 4);
    for (uint32_t ref : refs) bigEndian(out, ref, 4);
    return out;
}

void PropertyListLongArray(benchmark::State& state) {
    const std::vector<uint32_t> refs(state.range(0), 1);
    const std::string bytes = binaryList({arrayOf(refs), std::string("\x10\x07", 2)});
    for (auto _ : state) benchmark::DoNotOptimize(PropertyList::parseBinary(bytes));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(PropertyListLongArray)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void PropertyListSharedReferences(benchmark::State& state) {
    std::vector<std::string> objects;
    // Each array names the next one twice, so the number of paths doubles per level while the file
    // grows by 18 bytes. With 30 levels, 590 bytes lead to 2^30, over a billion, paths to the
    // last, empty array.
    for (uint32_t i = 0; i < state.range(0); ++i) objects.push_back(arrayOf({i + 1, i + 1}));
    objects.push_back(arrayOf({}));
    const std::string bytes = binaryList(objects);
    for (auto _ : state) benchmark::DoNotOptimize(PropertyList::parseBinary(bytes));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(PropertyListSharedReferences)->Arg(24)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quirewell
