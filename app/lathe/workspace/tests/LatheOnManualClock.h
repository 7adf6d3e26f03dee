#pragma once

// What the workspace tests stand on: a lathe model on a manual clock, with
// preferences in a home of the test's own.

#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "tests/support/TempPreferences.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe::workspace::test_support {

struct LatheOnManualClock : ::testing::Test {
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    LatheState state{clock};
};

}  // namespace dorvilex::lathe::workspace::test_support
