/*
 * Gives each machine test a fresh MillingState on a clock the test drives by hand, and records its
 * log lines and change notifications, with a point check to 1e-9.
 */
#pragma once

#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingState.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::milling::testing {

// A new machine on a manual clock, with its notifications and log lines counted.
class MillingFixture : public ::testing::Test {
protected:
    MillingFixture()
        : log([this](std::string_view line) { lines.emplace_back(line); }),
          counter(state, [this] { ++notifications; })
    {
    }

    int countLines(std::string_view prefix) const
    {
        int n = 0;
        for (const auto& l : lines)
            n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    // Declaration order matters: lines exists before the log sink that appends to it, and counter
    // comes last, so it subscribes to a built state and is released before that state goes.
    core::ManualScheduler clock;
    std::vector<std::string> lines;
    core::ScopedLogSink log;
    MillingState state{clock};
    int notifications = 0;
    core::Subscription counter;
};

inline void expectPoint(const Point3& p, double x, double y, double z, const char* what = "")
{
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
    EXPECT_NEAR(p.z, z, 1e-9) << what;
}

}  // namespace dorvilex::milling::testing
