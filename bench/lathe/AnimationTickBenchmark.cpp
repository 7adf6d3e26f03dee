// One 20 ms animation tick of channel 1, channel 2 and the sub-spindle: the
// guarded moves with travel, collision and cut checks that every tick makes.
#include <benchmark/benchmark.h>

#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"

namespace {

using namespace dorvilex;

void BM_AnimationTickBothChannelsAndSubSpindle(benchmark::State& bench)
{
    core::ManualScheduler scheduler;
    lathe::LatheState state(scheduler);
    core::Subscription listener(state, [] {});
    state.workZero.enableWorkZeroFrame(1, 1591);
    state.workZero.enableWorkZeroFrame(2, 562);
    state.mounting.setTailstockType(lathe::TailstockType::subSpindle);
    state.mounting.setSubSpindlePart(lathe::StockSetup{.radius = 20, .length = 80, .gripLength = 30});
    lathe::LatheTool tool;
    tool.toolNumber = 1;
    state.toolTable.turret(1).addTool(tool);
    state.toolTable.turret(2).addTool(tool);
    // Turning tools cut with M04: the other way round the stock check raises
    // the wrong-direction alarm and the tick stops.
    state.spindle.isRotating = true;
    state.spindle.direction = -1;
    state.subSpindle.isRotating = true;

    // Feed moves along Z over the stock: the tip runs at radius 45, above the
    // 50 mm stock of channel 1, so every tick passes every check.
    lathe::Point3 p1{0, 0, -1500};
    lathe::Point3 p2{60, 0, 300};
    double w = 200;
    double step = 0.05;
    int tick = 0;
    for (auto _ : bench) {
        p1.z += step;
        p2.z += step;
        w += step;
        state.motion.moveActiveTool(p1, lathe::ToolPathType::feed);
        state.motion.moveChannelTool(2, p2, lathe::ToolPathType::feed);
        state.subSlide.setSubSpindleZ(w);
        if (++tick == 2000) {  // turn round, so positions stay inside the travel
            tick = 0;
            step = -step;
        }
        scheduler.advance(core::Milliseconds(20));
    }
    benchmark::DoNotOptimize(state.rig(1).toolPosition);
    // A collision or a travel stop would skip the checks being measured.
    if (!state.status.alarms().empty() || state.rig(1).toolPosition.distanceTo(p1) > 1e-9
        || state.rig(2).toolPosition.distanceTo(p2) > 1e-9)
        bench.SkipWithError("a tick did not complete its moves");
}
BENCHMARK(BM_AnimationTickBothChannelsAndSubSpindle)->Unit(benchmark::kMicrosecond);

}  // namespace
