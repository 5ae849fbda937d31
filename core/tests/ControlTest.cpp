/*
 * Checks how a Control passes on progress and stop requests. A StopFlag makes the control, parts
 * made from it report to the same callback and obey the same flag, and copies of the flag share
 * its state, also across threads.
 */
#include "core/base/Control.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace quirewell {
namespace {

TEST(Control, AnEmptyControlNeverStopsAndReportsNowhere) {
    const Control control;
    EXPECT_FALSE(control.stopRequested());
    EXPECT_NO_THROW(control.throwIfStopped());
    EXPECT_NO_THROW(control.report(0.5));
}

TEST(Control, PartsMapProgressOntoTheirShareAndKeepTheStop) {
    std::vector<double> seen;
    StopFlag flag;
    const Control control = flag.control([&](double fraction) { seen.push_back(fraction); });
    // This part covers the second half, so its 0.5 arrives as 0.5 + 0.5 * 0.5 = 0.75, and its 2.0
    // is held to 1.0.
    const Control second = control.part(0.5, 1.0);
    second.report(0.0);
    second.report(0.5);
    second.report(2.0);  // held at the end
    control.report(-1);  // held at the start
    EXPECT_EQ(seen, (std::vector<double>{0.5, 0.75, 1.0, 0.0}));

    EXPECT_FALSE(second.stopRequested());
    flag.set();
    EXPECT_TRUE(second.stopRequested());
    EXPECT_THROW(second.throwIfStopped(), Stopped);
}

TEST(Control, AFlagSetOnAnotherThreadIsSeenThroughItsCallbackAndCopies) {
    StopFlag flag;
    const StopFlag copy = flag;
    const auto stop = flag.callback();
    std::thread([flag]() mutable { flag.set(); }).join();
    EXPECT_TRUE(stop());
    EXPECT_TRUE(copy.isSet());
}

}  // namespace
}  // namespace quirewell
