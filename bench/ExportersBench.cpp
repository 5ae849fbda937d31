// The content fingerprint, the CSV table and the HTML page of 50,000 messages
// without attachment files. With QUIREWELL_BENCH_LIBRARY naming a data folder
// (`quirewell-dev sample library --small --benchmark 500000 --out DIR`), the
// last 50,000 messages of its largest conversation; otherwise a made-up group
// thread with texts of varied length, links, reactions, edits, replies and a
// few group events.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "core/export/AttachmentMedia.h"
#include "core/export/CSVExporter.h"
#include "core/export/Fingerprint.h"
#include "core/export/HTMLExporter.h"
#include "core/library/Library.h"

namespace quirewell {
namespace {

// Feeds one shared conversation to the fingerprint, the CSV exporter and the HTML exporter, each
// timed by itself. thread() picks the input on its first call, from the library folder if the
// environment names one that has a conversation, else from the generator here, and keeps it for
// the rest of the process. The benchmarks therefore call thread() once before their loops, so that
// this slow first call is not timed. Both exporters get the same options, with a fixed locale and
// time zone in place of the machine's.
MessageThread benchThread(int count) {
    MessageThread thread;
    thread.conversation.isGroup = true;
    thread.conversation.chatGUIDs = {"iMessage;+;chat123", "SMS;+;chat123"};
    const std::vector<Participant> people = {{"+15555550100", "Ana"}, {"+15555550101", "Bo"}, {"cy@example.com", {}}};
    thread.conversation.participants = people;
    Date at = Date::fromUnixSeconds(1704067200);
    // The quotes, the comma and the ampersand are characters that CSV or HTML treats specially, so
    // they should stay in the text.
    const std::string words = "Lunch tomorrow? I can bring the \"big\" salad & bread, see you at noon. ";
    for (int i = 0; i < count; ++i) {
        at = at.adding(40 + (i * 7919) % 5000);
        Message m;
        m.id = i + 1;
        m.guid = "GUID-" + std::to_string(i);
        m.date = at;
        m.isFromMe = i % 3 == 0;
        // Multiples of 3 are already taken by isFromMe, so with three people the index here is 1
        // or 2; the first participant appears through reactions and replies instead.
        if (!m.isFromMe) m.sender = people[static_cast<size_t>(i) % people.size()];
        m.service = "iMessage";
        // The text has 70 characters, so lengths run from 20 to 69: i = 1 gives 20 + 31 = 51, i =
        // 2 gives 20 + 62 % 50 = 32.
        m.text = words.substr(0, 20 + static_cast<size_t>(i * 31) % (words.size() - 20));
        if (i % 10 == 0) {
            m.text += " https://example.com/page?id=" + std::to_string(i) + "&x=1";
            m.links = {"https://example.com/page?id=" + std::to_string(i) + "&x=1"};
        }
        if (i % 7 == 0)
            m.reactions = {Reaction{ReactionKind::love, "\u2764\uFE0F", i % 2 == 0, people[0], at.adding(30)}};
        if (i % 25 == 0) {
            m.editedAt = at.adding(20);
            m.editHistory = {EditVersion{"earlier", std::nullopt}};
        }
        // Message 0 is a multiple of 11 too but has nothing before it to reply to. Message 11
        // replies to GUID-10, and replies is keyed by that GUID, the one answered, not by the
        // reply's own.
        if (i % 11 == 0 && i > 0) {
            m.replyToGUID = "GUID-" + std::to_string(i - 1);
            thread.replies[*m.replyToGUID] = MessageThread::ReplyContext{false, "Ana", words, false, at};
        }
        if (i % 500 == 0)
            m.conversationEvent = ConversationEvent{ConversationEvent::Named{"Trip"}, false, "Ana", std::nullopt};
        thread.messages.push_back(std::move(m));
    }
    return thread;
}

constexpr int64_t messageCount = 50000;

std::optional<MessageThread> libraryThread() {
    const char* folder = std::getenv("QUIREWELL_BENCH_LIBRARY");
    if (!folder) return std::nullopt;
    auto database = std::make_shared<MessagesDatabase>(std::filesystem::path(folder) / "Messages" / "chat.db");
    Library library(database, std::make_shared<ContactsBook>());
    const Conversation* largest = nullptr;
    for (const Conversation& c : *library.conversations())
        if (!largest || c.messageCount > largest->messageCount) largest = &c;
    // A library without conversations ends up with the made-up thread, just as an unset variable
    // does.
    if (!largest) return std::nullopt;
    MessageThread all = library.thread(*largest, DateRange::all());
    // Printed before the cut, so this is the full size of the conversation; stderr keeps it out of
    // results written to stdout.
    std::cerr << "benchmark chat " << largest->id << ": " << all.messages.size() << " messages\n";
    return all.suffix(messageCount);
}

const MessageThread& thread() {
    static const MessageThread t = [] {
        if (auto fromLibrary = libraryThread()) return *fromLibrary;
        return benchThread(messageCount);
    }();
    return t;
}

ExportOptions options() {
    ExportOptions o;
    o.localeID = "en_US";
    o.timeZoneID = "America/New_York";
    o.edition = ExportOptions::currentEdition;
    return o;
}

void BM_Fingerprint(benchmark::State& state) {
    AttachmentMedia media;
    thread();
    for (auto _ : state) benchmark::DoNotOptimize(Fingerprint::compute(thread(), media));
}
BENCHMARK(BM_Fingerprint)->Unit(benchmark::kMillisecond);

void BM_CSV(benchmark::State& state) {
    AttachmentMedia media;
    const ExportOptions o = options();
    thread();
    size_t bytes = 0;
    for (auto _ : state) bytes = CSVExporter::exportThread(thread(), o, media).size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CSV)->Unit(benchmark::kMillisecond);

void BM_HTML(benchmark::State& state) {
    AttachmentMedia media;
    const ExportOptions o = options();
    thread();
    // The process id keeps two runs at the same time from writing into each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("quirewell-bench-html-" + std::to_string(::getpid()));
    for (auto _ : state) benchmark::DoNotOptimize(HTMLExporter::exportThread(thread(), o, folder, media));
    // Must come after the loop, which writes the page, and before remove_all; file_size throws if
    // the page is missing.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(folder / "index.html"));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_HTML)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quirewell
