// The whole cut road on a lathe model: a feed move of the machine reaches
// the stock model through the port and removes material; the wrong spindle
// direction stops it.
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/stock/StockMaterialRemoval.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe::stock {
namespace {

class MachineRoad : public ::testing::Test {
protected:
    MachineRoad() : state(scheduler)
    {
        installStockModel(state);
        state.workZero.enableWorkZeroFrame(1, 1591.0);
        state.mounting.setWorkpiece(60, 150);
        state.workZero.seatWorkOffsetOnFace();
        LatheTool tool;
        tool.toolNumber = 1;
        state.toolTable.turret(1).addTool(tool);
        state.mounting.clampChuck(true);
    }

    // Program coordinates of the active work offset: X a diameter.
    void tipTo(double x, double z, ToolPathType kind)
    {
        const double offsetZ = state.rig(1).activeWorkOffset().offset.z;
        state.motion.moveToolTip({x / 2.0, 0.0, z + offsetZ}, kind);
    }

    core::ManualScheduler scheduler;
    core::ScopedLogSink quiet{[](std::string_view) {}};
    LatheState state;
};

TEST_F(MachineRoad, AFeedMoveTurnsTheStock)
{
    state.spindle.isRotating = true;
    state.spindle.direction = -1;  // M04, as a turning tool wants
    tipTo(56, 2, ToolPathType::rapid);
    tipTo(56, -40, ToolPathType::feed);
    const WorkpieceGeometry& g = state.rig(1).workpiece();
    EXPECT_GT(g.version, 0);
    EXPECT_NEAR(g.outerRadiusAt(150 - 20), 28, 0.01);
    EXPECT_NEAR(g.outerRadiusAt(150 - 45), 30, 1e-9);
    EXPECT_TRUE(state.status.alarms().empty());
    EXPECT_TRUE(state.rig(1).cuttingNow);
}

TEST_F(MachineRoad, TheWrongSpindleDirectionAlarmsAndCutsNothing)
{
    state.spindle.isRotating = true;
    state.spindle.direction = 1;  // M03: wrong for a turning tool
    tipTo(56, 2, ToolPathType::rapid);
    tipTo(56, -10, ToolPathType::feed);
    EXPECT_EQ(state.rig(1).workpiece().version, 0);
    ASSERT_FALSE(state.status.alarms().empty());
    EXPECT_EQ(state.status.alarms().front().code, AlarmCode::wrongSpindleDirection);
}

}  // namespace
}  // namespace dorvilex::lathe::stock
