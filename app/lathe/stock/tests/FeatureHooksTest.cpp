// The feature hooks of a lathe's stock model: a live tool registers holes
// and slots only with the main spindle stopped and its drive turning; a
// boring tool without a pilot hole alarms.
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/stock/StockMaterialRemoval.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe::stock {
namespace {

// Drives the removal hooks by hand and reads back what they wrote into channel 1's workpiece. The
// constructor mounts the stock and a boring tool and leaves the spindle stopped with the live
// drive running, so each test changes just the condition it is about. Member order matters: the
// state is built on the scheduler and the removal on the state.
class FeatureHooks : public ::testing::Test {
protected:
    FeatureHooks() : state(scheduler), removal(state)
    {
        state.mounting.setWorkpiece(60, 100);
        LatheTool tool;
        tool.toolNumber = 5;
        tool.type = ToolType::internalBoring;
        tool.cuttingLength = 0;
        state.toolTable.turret(1).addTool(tool);
        state.spindle.isRotating = false;
        state.liveTool.start(1, true, 2000);
    }
    WorkpieceGeometry& stock() { return state.rig(1).workpiece(); }

    core::ManualScheduler scheduler;
    core::ScopedLogSink quiet{[](std::string_view) {}};
    LatheState state;
    StockMaterialRemoval removal;
};

TEST_F(FeatureHooks, RadialHoleNeedsTheLiveToolAndAStoppedSpindle)
{
    const HoleCut drill{.z = 50, .diameter = 6, .depth = 4, .surfaceRadius = 30};
    // One condition is broken at a time, first a turning spindle, then a stopped drive, so each
    // refusal has a single cause.
    state.spindle.isRotating = true;
    removal.hooks().onRadialHole(drill);
    EXPECT_TRUE(stock().radialHoles.empty());
    state.spindle.isRotating = false;
    state.liveTool.stop(1);
    removal.hooks().onRadialHole(drill);
    EXPECT_TRUE(stock().radialHoles.empty());
    state.liveTool.start(1, true, 2000);
    // The cut carries no angle; the record takes its 90 from the C axis.
    state.spindle.setCAxisAngle(90);
    removal.hooks().onRadialHole(drill);
    ASSERT_EQ(stock().radialHoles.size(), 1u);
    EXPECT_DOUBLE_EQ(stock().radialHoles[0].angle, 90.0);
}

TEST_F(FeatureHooks, BoringWithoutAPilotAlarms)
{
    // Spindle and drive already allow the cut, so the missing pilot is what refuses it.
    removal.hooks().onRadialHole(
        {.z = 50, .diameter = 8, .depth = 4, .tipAngle = 145, .surfaceRadius = 30, .needsPilot = true});
    EXPECT_TRUE(stock().radialHoles.empty());
    ASSERT_FALSE(state.status.alarms().empty());
    EXPECT_EQ(state.status.alarms().front().code, AlarmCode::boringIntoSolid);
}

TEST_F(FeatureHooks, FaceHolesNeedTheCAxisAndABarBoresItsOwnRecord)
{
    const HoleCut drill{.radius = 15, .diameter = 6, .depth = 5};
    removal.hooks().onFaceHole(drill);
    EXPECT_TRUE(stock().faceHoles.empty());
    state.spindle.cAxisMode = true;
    removal.hooks().onFaceHole(drill);
    EXPECT_EQ(stock().faceHoles.size(), 1u);
    // An internal boring bar off every pilot, within its 6 mm reach.
    state.spindle.setCAxisAngle(180);
    // Turned to 180 at the same radius, the bar misses the hole drilled before and gets a second
    // record.
    removal.hooks().onFaceHole(
        {.radius = 15, .diameter = 10, .depth = 4, .tipAngle = 180, .needsPilot = true});
    ASSERT_EQ(stock().faceHoles.size(), 2u);
    EXPECT_GT(stock().faceHoles[1].insertAngle, 0.0);
    EXPECT_TRUE(state.status.alarms().empty());
}

TEST_F(FeatureHooks, FaceSlotsAreTurnedIntoThePartFrame)
{
    state.spindle.setCAxisAngle(90);
    // With C at 90, the point (10, 0) is stored as (0, 10).
    removal.hooks().onFaceSlot(10, 0, 6, 2, 0);
    ASSERT_EQ(stock().faceSlots.size(), 1u);
    EXPECT_NEAR(stock().faceSlots[0].points[0][0], 0.0, 1e-9);
    EXPECT_NEAR(stock().faceSlots[0].points[0][1], 10.0, 1e-9);
    removal.hooks().onFeatureFlush();
    EXPECT_TRUE(stock().faceSlots[0].closed);
}

}  // namespace
}  // namespace dorvilex::lathe::stock
