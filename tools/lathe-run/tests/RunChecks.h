// What the lathe-run tests that cut a part read of their run: that it ended
// cleanly, and the part as it stood at the end.
#pragma once

#include "app/lathe/machine/LatheState.h"
#include "tools/lathe-run/LatheRun.h"

#include <gtest/gtest.h>

#include <optional>

namespace dorvilex::lathe::runs {

// Runs `options`, expecting it to complete with no alarm listed; the report.
inline LatheRunReport runToCleanEnd(const LatheRunOptions& options)
{
    const LatheRunReport report = runLatheProgram(options);
    EXPECT_EQ(report.status, "completed");
    for (const auto& alarm : report.alarms)
        ADD_FAILURE() << alarm.code << " " << alarm.text;
    return report;
}

// Channel 1's stock at the end of the run, and where program Z0 of its work
// offset stands in the stock's own Z.
struct EndStock {
    WorkpieceGeometry stock;
    double zero = 0.0;
    LatheRunReport report;
};

// Runs `options` to a clean end (its inspect taken for the stock).
inline EndStock channel1StockAtEnd(LatheRunOptions& options)
{
    EndStock end;
    options.inspect = [&](const LatheState& lathe) {
        const ChannelRig& rig = lathe.rig(1);
        end.stock = rig.workpiece().copy();
        end.zero = rig.stockZ(rig.activeWorkOffset().offset.z);
    };
    end.report = runToCleanEnd(options);
    return end;
}

// The part the sub-spindle holds at the end of a clean run; none when it
// holds none (its inspect taken for the part).
inline std::optional<WorkpieceGeometry> subSpindlePartAtEnd(LatheRunOptions& options)
{
    std::optional<WorkpieceGeometry> part;
    options.inspect = [&](const LatheState& lathe) {
        if (lathe.subSpindleSide().part() != nullptr)
            part = lathe.subSpindleSide().part()->copy();
        else
            part.reset();
    };
    runToCleanEnd(options);
    return part;
}

}  // namespace dorvilex::lathe::runs
