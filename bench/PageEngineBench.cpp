// Measuring and placing page texts: layouts of a one-line message per second,
// and pages of 25 one-line blocks paginated and drawn into a PDF per second.

#include <benchmark/benchmark.h>

#include "core/pdf/Canvas.h"
#include "core/pdf/Paginator.h"
#include "core/pdf/TextBlock.h"
#include "core/pdf/TextMeasure.h"
#include "core/platform/PdfSurface.h"

namespace quirewell {
namespace {

TextAttributes body() {
    return TextAttributes{Font::system(10.5), Ink::text, Styled::paragraph(TextAlignment::left, 1.5, 0), std::nullopt};
}

void BM_MeasureOneLineMessage(benchmark::State& state) {
    const AttributedText message("Are we still on for dinner tomorrow at seven? I can bring dessert.", body());
    for (auto _ : state) benchmark::DoNotOptimize(TextMeasure::height(message, 420));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureOneLineMessage);

void BM_PageOf25OneLineBlocks(benchmark::State& state) {
    const Size page{612, 792};
    const Paginator paginator{page, Rect{54, 54, 504, 684}};
    platform::PdfDocument document(page);
    int round = 0;
    for (auto _ : state) {
        // Fresh blocks every time, so that nothing is measured from an earlier round.
        std::vector<BlockRef> blocks;
        for (int i = 0; i < 25; ++i)
            blocks.push_back(TextBlock::make(AttributedText(
                "Message " + std::to_string(round * 25 + i) + ": see you at the station at half past five.", body())));
        ++round;
        const auto pages = paginator.paginate(blocks);
        for (const auto& placedBlocks : pages) {
            document.beginPage(page);
            Canvas canvas(document, page);
            paginator.draw(placedBlocks, canvas);
            document.endPage();
        }
    }
    benchmark::DoNotOptimize(document.finish());
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items = pages");
}
BENCHMARK(BM_PageOf25OneLineBlocks);

}  // namespace
}  // namespace quirewell
