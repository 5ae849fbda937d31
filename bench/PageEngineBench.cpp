// Measuring and placing page texts: layouts of a one-line message per second,
// and pages of 25 one-line blocks paginated and drawn into a PDF per second.

#include <benchmark/benchmark.h>

#include "core/pdf/Canvas.h"
#include "core/pdf/Paginator.h"
#include "core/pdf/PdfAssembly.h"
#include "core/pdf/TextBlock.h"
#include "core/pdf/TextMeasure.h"
#include "core/render/PdfSurface.h"

namespace quirewell {
namespace {

TextAttributes body() {
    return TextAttributes{Font::system(10.5), Ink::text, Styled::paragraph(TextAlignment::left, 1.5, 0), std::nullopt};
}

// A different one-line message each time, so that nothing measured before helps.
std::string oneLineMessage(int round) {
    static const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    static const char* const dishes[] = {"dessert", "a salad", "the wine", "bread", "ice cream"};
    return std::string("Are we still on for dinner on ") + days[round % 7] + " at " + std::to_string(round % 12 + 1) +
           "? I can bring " + dishes[round % 5] + " (" + std::to_string(round) + ").";
}

void BM_MeasureOneLineMessage(benchmark::State& state) {
    int round = 0;
    for (auto _ : state) {
        // Making the text is timed too; it is a small part.
        const AttributedText message(oneLineMessage(round++), body());
        benchmark::DoNotOptimize(TextMeasure::height(message, 420));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureOneLineMessage);

void BM_PageOf25OneLineBlocks(benchmark::State& state) {
    const Size page{612, 792};
    const Paginator paginator{page, Rect{54, 54, 504, 684}};
    PdfDocument document(page);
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
    benchmark::DoNotOptimize(PdfAssembly::bytes(document));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items = pages");
}
BENCHMARK(BM_PageOf25OneLineBlocks);

}  // namespace
}  // namespace quirewell
