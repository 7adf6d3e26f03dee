/*
 * Gives the lathe tests a shared GoogleTest fixture and small builders for stock, holes, slots and
 * tools. The fixture runs a LatheState on a manually advanced scheduler, collects log lines
 * through a sink and counts state notifications through a subscription, so a test can act on the
 * state and then read the results. A scripted removal takes the place of real cutting where a test
 * must decide which moves take material off.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"

namespace dorvilex::lathe::testing {

// A removal stand-in that removes material only when told to, so that the
// cut tracking can be driven move by move.
class ScriptedRemoval final : public MaterialRemoval {
public:
    bool removeNext = false;
    int cuts = 0;
    bool canCut(std::string_view, bool cutMode, bool motorized, bool rotating) const override
    {
        return cutMode || motorized || rotating;
    }
    void cut(const CutRequest& r) override
    {
        ++cuts;
        // The raised version is the sign that material came off; without it the call counts as a
        // cut that removed nothing.
        if (removeNext)
            ++r.workpiece->version;
    }
    void applyThreadPass(WorkpieceGeometry&, const ThreadPassRequest&) override {}
    void applyInternalThreadPass(WorkpieceGeometry&, const ThreadPassRequest&) override {}
    bool isInFaceCavity(const WorkpieceGeometry&, double, double, double) const override { return false; }
    bool isInRadialCavity(const WorkpieceGeometry&, double, double, double) const override { return false; }
};

inline WorkpieceOptions tubeOptions(double innerDiameter)
{
    WorkpieceOptions o;
    o.isTubolare = true;
    o.innerDiameter = innerDiameter;
    return o;
}

inline StockSetup stockOf(double radius, double length, double gripLength = 50.0)
{
    StockSetup s;
    s.radius = radius;
    s.length = length;
    s.gripLength = gripLength;
    return s;
}

inline RadialHole radialHole(double z, double angle)
{
    RadialHole h;
    h.z = z;
    h.angle = angle;
    h.diameter = 6.0;
    return h;
}

inline RadialSlot slotThrough(std::vector<std::array<double, 3>> points)
{
    RadialSlot s;
    s.points = std::move(points);
    return s;
}

class MachineTest : public ::testing::Test {
protected:
    MachineTest() : state(scheduler), sink([this](std::string_view line) { log.emplace_back(line); })
    {
        // Attached in the body because notifications is declared after listener and is set to 0
        // just before the body runs.
        listener = core::Subscription(state, [this] { ++notifications; });
    }

    // Matches the start of any line collected so far. The fixture does not clear the log between
    // steps, so an earlier step can satisfy a later check.
    bool logged(std::string_view prefix) const
    {
        for (const auto& l : log) {
            if (l.rfind(prefix, 0) == 0)
                return true;
        }
        return false;
    }

    LatheTool turningTool(int number)
    {
        LatheTool t;
        t.toolNumber = number;
        t.name = "T" + std::to_string(number);
        return t;
    }

    core::ManualScheduler scheduler;
    LatheState state;
    // Declared ahead of sink, so it exists before the sink's callback can append to it and is
    // destroyed after it.
    std::vector<std::string> log;
    core::ScopedLogSink sink;
    core::Subscription listener;
    int notifications = 0;
};

}  // namespace dorvilex::lathe::testing
