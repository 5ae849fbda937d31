// The jobs pool's end: a preview render of a large thread under way ends soon
// after the application's end turns every job's stop true.

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <chrono>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/Jobs.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/ThreadMaker.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

TEST(Jobs, TheEndStopsAPreviewRenderUnderWay) {
    std::vector<test::Line> lines;
    for (int i = 0; i < 40000; ++i)
        lines.push_back({i + 1, 1000.0 * i, i % 2 ? "me" : "+15550100", "A message long enough to wrap once or twice "
                                                                          "on the page, number " + std::to_string(i)});
    const auto thread = test::sharedThread(lines);
    test::TempDir none;
    auto model = AppModel::makeSample(none.path());
    std::atomic<bool> measured{false};
    model->measureExport(thread, model->options(ExportLayout::record), ExportFormat::pdf,
                                           [&](ExportMeasure::Measure) { measured = true; });
    test::spin(300);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(Jobs::endAll(std::chrono::milliseconds(5000)));
    // The figure is the benchmark's; the bound here only catches a render that runs on.
    EXPECT_LT(clock.elapsed(), 2000);
    Jobs::resumeForTesting();
    test::spin(50);
    EXPECT_FALSE(measured) << "a stopped render reports nothing";
}

}  // namespace
}  // namespace quirewell
