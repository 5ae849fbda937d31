// Time to draw a sample scene picture, to encode it as JPEG or HEIC, and to
// write the sample movie, audio message and PDF.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "fixtures/ImageEncoder.h"
#include "fixtures/SampleMedia.h"

namespace {

using namespace quirewell;

// Times the Media generators and the image encoder at fixed sizes. Scenes are chosen by their
// index in Media::allScenes(), and the runs are labelled with the scene's name. Encode draws its
// picture before the loop, so that just the encoding is timed, and the three writers ask scratch()
// for a path beforehand and write to that same path in each iteration.
std::filesystem::path scratch(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() / "quirewell-bench-media";
    std::filesystem::create_directories(folder);
    return folder / name;
}

// Arguments: scene index, landscape (1) or portrait (0).
void DrawScene(benchmark::State& state) {
    // The index must be below the number of scenes; the registrations go up to 14, so at least 15
    // are needed.
    const auto scene = Media::allScenes()[static_cast<size_t>(state.range(0))];
    const bool landscape = state.range(1) != 0;
    for (auto _ : state) {
        // Both orientations have 1,080,000 pixels, so their times can be compared directly.
        Media::Picture picture = Media::draw(scene, landscape ? 1200 : 900, landscape ? 900 : 1200, 0);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
    state.SetLabel(std::string(Media::sceneName(scene)));
}
// The dense range includes its end, which gives 15 landscape runs; the next line adds portrait
// runs for two of the scenes.
BENCHMARK(DrawScene)->ArgsProduct({benchmark::CreateDenseRange(0, 14, 1), {1}})->Unit(benchmark::kMillisecond);
BENCHMARK(DrawScene)->Args({2, 0})->Args({12, 0})->Unit(benchmark::kMillisecond);

void Encode(benchmark::State& state, ImageEncoder::Format format) {
    // The size must match the one passed to encode below, which gets a bare pixel pointer that
    // carries no dimensions.
    const Media::Picture picture = Media::draw(Media::allScenes()[static_cast<size_t>(state.range(0))], 1200, 900, 0);
    size_t bytes = 0;
    for (auto _ : state) bytes = ImageEncoder::encode(picture.pixels.data(), 1200, 900, format, 0.8).size();
    // Set after the loop because the byte count comes from the last encoding.
    state.SetLabel(std::string(Media::sceneName(Media::allScenes()[static_cast<size_t>(state.range(0))])) + ", " +
                   std::to_string(bytes) + " bytes");
}
void EncodeJpeg(benchmark::State& state) { Encode(state, ImageEncoder::Format::jpeg); }
void EncodeHeic(benchmark::State& state) { Encode(state, ImageEncoder::Format::heic); }
// Both formats use the same three scenes, so their times and sizes can be set side by side.
BENCHMARK(EncodeJpeg)->Arg(0)->Arg(2)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeHeic)->Arg(0)->Arg(2)->Arg(12)->Unit(benchmark::kMillisecond);

void WriteVideo(benchmark::State& state) {
    const auto file = scratch("movie.mov");
    for (auto _ : state) Media::writeVideo(Media::Scene::lakeside, file);
}
BENCHMARK(WriteVideo)->Unit(benchmark::kMillisecond);

void WriteAudio(benchmark::State& state) {
    const auto file = scratch("audio.caf");
    for (auto _ : state) Media::writeAudio(file, 3.5);
}
BENCHMARK(WriteAudio)->Unit(benchmark::kMillisecond);

void WritePdf(benchmark::State& state) {
    const auto file = scratch("doc.pdf");
    for (auto _ : state) Media::writePDF(file, "Field trip permission slip", {"Science Center", "Bring a lunch"});
}
BENCHMARK(WritePdf)->Unit(benchmark::kMillisecond);

}  // namespace
