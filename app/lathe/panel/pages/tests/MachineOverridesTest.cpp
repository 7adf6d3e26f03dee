// The FEED and RAPID selectors' values as they reach the lathe.

#include "app/lathe/panel/pages/MachineOverrides.h"
#include "app/lathe/machine/LatheState.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::pages;

namespace {

TEST(OverrideDial, FeedAndRapidReachTheMachineWithinTheirRanges)
{
    core::ManualScheduler clock;
    LatheState state(clock);
    int notified = 0;
    core::Subscription sub(state, [&] { ++notified; });
    applyFeedOverride(state, 0.0);
    EXPECT_EQ(state.spindle.feedOverride, 0.0);
    applyFeedOverride(state, 180.0);
    EXPECT_EQ(state.spindle.feedOverride, 150.0);
    applyRapidOverride(state, 130.0);
    EXPECT_EQ(state.spindle.rapidOverride, 100.0);
    applyRapidOverride(state, -5.0);
    EXPECT_EQ(state.spindle.rapidOverride, 0.0);
    EXPECT_EQ(notified, 4);
}

}  // namespace
