// File hashing and 720-pixel pictures per kind of attachment, on generated media.
// Run: build/bin/bench-attachmentmedia [--benchmark_filter=...]

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/export/AttachmentMedia.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;

// Media are made once per run in a folder removed at exit.
class Library {
public:
    Library() {
        // mkdtemp replaces the six X's in place with a unique ending, so it needs a writable
        // string, and dir_ is taken from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "quirewell-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
    }
    ~Library() {
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path path(const std::string& name) const { return dir_ / name; }

    // Makes the file with a shell command on first use, or a letter-size PDF
    // page of text and shapes without one.
    fs::path make(const std::string& name, const char* command) {
        const fs::path file = path(name);
        if (!command) {
            if (!fs::exists(file)) writePdf(file);
            return file;
        }
        if (!fs::exists(file)) {
            const std::string line = std::string(command) + " >/dev/null 2>&1";
            // Each OUT becomes the quoted path, and the extra step of 2 plus the loop's own skips
            // its three letters. A suffix stays attached: OUT.jpg turns into
            // '/tmp/.../photo.heic'.jpg, which the shell reads as one word.
            std::string expanded;
            for (size_t i = 0; i < line.size(); ++i) {
                if (line.compare(i, 3, "OUT") == 0) {
                    expanded += "'" + file.string() + "'";
                    i += 2;
                } else {
                    expanded += line[i];
                }
            }
            // A command that fails, for example because its tool isn't installed, ends the whole
            // run here.
            if (std::system(expanded.c_str()) != 0) std::abort();
        }
        return file;
    }

private:
    static void writePdf(const fs::path& file) {
        cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), 612, 792);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
        cairo_rectangle(cr, 72, 72, 468, 200);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_font_size(cr, 11);
        // The last baseline is at 300 + 39 * 11.5 = 748.5 points, still on the page's 792.
        for (int line = 0; line < 40; ++line) {
            cairo_move_to(cr, 72, 300 + line * 11.5);
            cairo_show_text(cr, "The quick brown fox jumps over the lazy dog, again and again and again.");
        }
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
    }

    fs::path dir_;
};

Library& library() {
    // Made on first use and destroyed at normal exit, which is when the folder goes.
    static Library instance;
    return instance;
}

fs::path gigabyteFile() {
    const fs::path file = library().path("one-gigabyte.bin");
    if (fs::exists(file)) return file;
    std::ofstream out(file, std::ios::binary);
    std::vector<char> block(1 << 20);
    // The fixed seed gives the same bytes on every run.
    std::mt19937_64 generator(1);
    for (auto& c : block) c = static_cast<char>(generator());
    // A billion bytes isn't a whole number of 1,048,576-byte blocks: after 953 of them 999,292,928
    // are written, and the last write is cut to 707,072.
    for (size_t written = 0; written < 1000000000; written += block.size()) {
        block[0] = static_cast<char>(written >> 20);  // no two blocks alike
        out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), 1000000000 - written)));
    }
    return file;
}

// Resident set figures from /proc: the current size, and the peak since the
// last reset of the peak.
double residentMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The field is matched with its colon at the start of a line. strtod skips the blanks after it
    // and stops at the unit, so "VmHWM: 204800 kB" gives 200. Without a matching line the result
    // is 0.
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::strtod(line.c_str() + std::strlen(field), nullptr) / 1024.0;
    return 0;
}

// Writing 5 there makes the kernel set the peak, VmHWM, back to the current resident size. The
// temporary stream is flushed and closed at the end of the statement.
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_Sha256OneGigabyte(benchmark::State& state) {
    const std::string file = gigabyteFile().string();
    // Read once the file exists, and followed by the reset, so that memory used in making the file
    // doesn't count towards the peak.
    const double before = residentMegabytes("VmRSS:");
    resetPeakResident();
    for (auto _ : state) {
        AttachmentMedia media;  // empty cache: every round reads the file
        benchmark::DoNotOptimize(media.sha256(file));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1000000000);
    state.counters["rssBefore_MB"] = before;
    state.counters["peakRSS_MB"] = residentMegabytes("VmHWM:");
}
BENCHMARK(BM_Sha256OneGigabyte)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_Sha256Cached(benchmark::State& state) {
    const std::string file = gigabyteFile().string();
    AttachmentMedia media;
    // This untimed call reads the file; the timed ones then ask the same object again.
    media.sha256(file);
    for (auto _ : state) benchmark::DoNotOptimize(media.sha256(file));
}
BENCHMARK(BM_Sha256Cached);

// The order of the table below matters: BM_Picture720 goes through indexes 0 to 4,
// BM_PrintablePicture1400 takes 0 and BM_Duration takes 3. A null command makes Library::make draw
// a PDF.
struct Kind {
    const char* name;
    AttachmentKind kind;
    const char* command;  // OUT is the file
};

// Sizes as phones make them: 12-megapixel photos, 1080p movies.
const Kind kinds[] = {
    {"photo.jpg", AttachmentKind::image, "ffmpeg -y -f lavfi -i testsrc2=s=4032x3024 -frames:v 1 -q:v 2 OUT"},
    {"photo.heic", AttachmentKind::image,
     "ffmpeg -y -f lavfi -i testsrc2=s=4032x3024 -frames:v 1 -q:v 2 OUT.jpg && vips copy OUT.jpg OUT[Q=80]"},
    {"screen.png", AttachmentKind::image, "ffmpeg -y -f lavfi -i testsrc2=s=1179x2556 -frames:v 1 OUT"},
    {"movie.mov", AttachmentKind::video,
     "ffmpeg -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=5 -c:v libx264 -preset veryfast -pix_fmt yuv420p OUT"},
    {"document.pdf", AttachmentKind::file, nullptr},  // drawn with cairo
};

void BM_Picture720(benchmark::State& state) {
    const Kind& kind = kinds[state.range(0)];
    Attachment attachment;
    // Made before the timed loop, so running the command isn't measured.
    attachment.path = library().make(kind.name, kind.command).string();
    attachment.kind = kind.kind;
    attachment.isAvailable = true;
    state.SetLabel(kind.name);
    for (auto _ : state) {
        auto picture = AttachmentMedia::shared().picture(attachment, 720);
        // SkipWithError marks the benchmark as failed but doesn't leave the loop's body, so the
        // next line still runs.
        if (!picture) state.SkipWithError("no picture");
        benchmark::DoNotOptimize(picture);
    }
}
// The range has to match the table's five entries. Real time also counts work done outside the
// calling thread, which that thread's CPU time would miss.
BENCHMARK(BM_Picture720)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrintablePicture1400(benchmark::State& state) {
    const Kind& kind = kinds[0];
    Attachment attachment;
    attachment.path = library().make(kind.name, kind.command).string();
    attachment.kind = kind.kind;
    attachment.isAvailable = true;
    for (auto _ : state) benchmark::DoNotOptimize(AttachmentMedia::shared().printablePicture(attachment, 1400, 0.82));
}
BENCHMARK(BM_PrintablePicture1400)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Duration(benchmark::State& state) {
    // Entry 3 is the movie, generated with a length of five seconds.
    const std::string file = library().make(kinds[3].name, kinds[3].command).string();
    for (auto _ : state) {
        // A new object each round, so that none starts with what an earlier one has kept.
        AttachmentMedia media;
        benchmark::DoNotOptimize(media.duration(file));
    }
}
BENCHMARK(BM_Duration)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quirewell
