// Verifying a record export of the 20,000-message benchmark chat against the
// export's own time: the export (thread, render, the file written), the
// verification of the unchanged file (read once, thread, render, comparison)
// and of the same file rewritten by qpdf (other bytes, the same pages), each
// with the peak resident memory it reached and the pictures it drew.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "core/export/AttachmentMedia.h"
#include "core/library/Library.h"
#include "core/pdf/PDFRenderer.h"
#include "core/pdf/Verifier.h"
#include "fixtures/Fixture.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;

// Times a PDF export of the largest chat and then its verification, on the file as written and on
// a copy rewritten by qpdf. The three benchmarks share one Setting, which makes the sample library
// on first use and deletes it at exit. The export has to run first, because the other two read the
// file it leaves behind. Peak memory is reset before each loop and read from the proc file system
// after it, so each figure belongs to its own benchmark.
double residentMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The name is passed with its colon, so strtod starts at the blanks before the number and
    // skips them. The value is in kilobytes: 204800 gives 200. If no line starts with the name,
    // the result is 0.
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::strtod(line.c_str() + std::strlen(field), nullptr) / 1024.0;
    return 0;
}

// Writing 5 makes Linux lower the peak to the memory resident now. The temporary stream closes at
// the end of the statement, which is what sends the digit out.
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Setting {
    fs::path folder;
    std::unique_ptr<Library> library;
    Conversation chat;
    ExportOptions options;
    fs::path pdf;

    Setting() {
        folder = fs::temp_directory_path() / "quirewell-bench-verify";
        // The folder name is fixed, so what an interrupted run left there has to go first.
        fs::remove_all(folder);
        Fixture::make(folder, Fixture::Options{Fixture::defaultEnd(), "America/Los_Angeles", 20000, true});
        auto contacts = std::make_shared<ContactsBook>();
        contacts->load({folder / "AddressBook" / "AddressBook-v22.abcddb"});
        library = std::make_unique<Library>(std::make_shared<MessagesDatabase>(folder / "Messages" / "chat.db"),
                                            contacts);
        // Copied rather than pointed to, so the choice does not depend on the library's list. At
        // least one conversation is needed.
        chat = library->conversations()->front();
        for (const Conversation& c : *library->conversations())
            if (c.messageCount > chat.messageCount) chat = c;
        // Zone, locale and date are fixed, so the export does not vary with the machine's settings
        // or clock.
        options = ExportOptions(ExportLayout::record, Paper::letter, *TimeZone::named("America/Los_Angeles"),
                                Locale("en_US"), std::nullopt, "", true, std::nullopt, Date::fromUnixSeconds(1.79e9),
                                "1.0", ExportOptions::currentEdition, std::nullopt, std::nullopt);
        pdf = folder / "export.pdf";
    }
    ~Setting() { fs::remove_all(folder); }
};

// The first benchmark to call this pays for the fixture, ahead of its timed loop.
Setting& setting() {
    static Setting s;
    return s;
}

void BM_Export(benchmark::State& state) {
    Setting& s = setting();
    resetPeakResident();
    int64_t pages = 0;
    for (auto _ : state) {
        const MessageThread thread = s.library->thread(s.chat, DateRange::all());
        const PDFRenderer::Output output = PDFRenderer::render(thread, s.options, std::nullopt, AttachmentMedia::shared());
        // The temporary closes the file within the iteration, so writing is timed and the file is
        // complete for the verification.
        std::ofstream(s.pdf, std::ios::binary) << output.data;
        pages = output.pages;
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["peakRSS_MB"] = residentMegabytes("VmHWM:");
}

void verifyFile(benchmark::State& state, const fs::path& pdf) {
    Setting& s = setting();
    if (!fs::exists(pdf)) {
        state.SkipWithError("run with the export benchmark first");
        return;
    }
    resetPeakResident();
    Verifier::Check check;
    for (auto _ : state) {
        // Reading is inside the loop because it is part of verifying. Both results are
        // dereferenced, so the read must have succeeded.
        const Verifier::FileRead read = Verifier::readFile(pdf);
        check = Verifier::check(*read.file, *read.sha256, *s.library, AttachmentMedia::shared());
    }
    // Judges the check of the last iteration; a mismatch is reported as an error instead of a
    // time.
    if (!std::holds_alternative<Verifier::Matches>(check.outcome)) state.SkipWithError("the export did not match");
    state.counters["picturesDrawn"] = static_cast<double>(check.picturesDrawn);
    state.counters["peakRSS_MB"] = residentMegabytes("VmHWM:");
}

void BM_VerifyUnchanged(benchmark::State& state) { verifyFile(state, setting().pdf); }

void BM_VerifyRewritten(benchmark::State& state) {
    Setting& s = setting();
    const fs::path rewritten = s.folder / "rewritten.pdf";
    const std::string command = "qpdf '" + s.pdf.string() + "' '" + rewritten.string() + "' 2>/dev/null";
    // The copy is made once, before any timing. A result of -1 means that no child process could
    // be run; a missing export skips the command and is left to verifyFile to report.
    if (fs::exists(s.pdf) && !fs::exists(rewritten) && std::system(command.c_str()) == -1) {
        state.SkipWithError("qpdf did not run");
        return;
    }
    verifyFile(state, rewritten);
}

// Benchmarks run in the order they are registered, so the export stays ahead of the two that need
// its file.
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VerifyUnchanged)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VerifyRewritten)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quirewell
