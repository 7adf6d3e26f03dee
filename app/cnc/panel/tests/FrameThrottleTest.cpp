/*
 * Checks on a hand-advanced clock that requests made within one frame lead to a single, delayed
 * run.
 */
#include "app/cnc/panel/FrameThrottle.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::cnc;

namespace {

TEST(FrameThrottle, RunsOnceAFrameHoweverOftenAsked)
{
    core::ManualScheduler clock;
    int runs = 0;
    FrameThrottle throttle(clock, [&] { ++runs; });
    for (int i = 0; i < 1000; ++i)
        throttle.request();
    EXPECT_EQ(runs, 0);
    clock.advance(core::Milliseconds(FrameThrottle::kFrameMs));
    EXPECT_EQ(runs, 1);
    throttle.request();
    clock.advance(core::Milliseconds(5));
    // Comes while a run is already pending, so the count ends at 2, not 3.
    throttle.request();
    clock.advance(core::Milliseconds(FrameThrottle::kFrameMs));
    EXPECT_EQ(runs, 2);
}

}  // namespace
