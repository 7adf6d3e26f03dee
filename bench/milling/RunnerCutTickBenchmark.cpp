// The 16 ms motion tick of a cutting run: every piece the tick finishes is
// checked and cut into the stock's grid. A raster 1 mm deep across the
// 100 × 80 stock in 4 mm pieces, as the engine leaves them, with a D50 face
// mill and a D10 ball end mill at F1000 and F10000. Target: p99 per tick
// below 2 ms, no allocation in the tick.
#include <benchmark/benchmark.h>

#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/runner/MillingProgramRunner.h"
#include "tests/support/AllocationCounter.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using namespace dorvilex;
using namespace dorvilex::milling;

struct CutRun {
    core::ScopedLogSink quiet{[](std::string_view) {}};
    core::ManualScheduler clock;
    MillingState state{clock};
    MillingProgramRunner runner{clock};

    CutRun(MillingToolType type, double diameter, double feed)
    {
        state.stock().setWorkpieceSize(100, 80, 30);
        state.stock().setWorkZero(MillingWorkZero::frontLeft);
        MillingTool tool;
        tool.number = 1;
        tool.type = type;
        tool.diameter = diameter;
        tool.length = 80;
        tool.fluteLength = 30;
        state.toolManager().upsertTool(tool);
        state.toolManager().prepareTool(1);
        state.toolManager().loadPendingTool();
        state.spindle().startCW();
        state.spindle().setFeedRate(feed);
        runner.attach(state);
    }

    // Passes along X at stepovers of 40 % of the diameter, 4 mm pieces.
    void queueRaster(double diameter)
    {
        const Point3 o = state.workOffsets().active().vector;
        const double z = o.z - 1;
        auto& queue = runner.modal().pendingMotions;
        queue.clear();
        bool forward = true;
        for (double y = 0; y <= 80; y += diameter * 0.4, forward = !forward) {
            for (int i = 0; i < 30; ++i) {
                const double a = forward ? -10 + 4.0 * i : 110 - 4.0 * i;
                const double b = forward ? a + 4 : a - 4;
                queue.push_back({true, o.x + a, o.y + y, z, MillingToolPathType::feed, o.x + b, o.y + y, z});
            }
        }
        state.clearCuts();
    }
};

void BM_CutTick(benchmark::State& bench, MillingToolType type, double diameter, double feed)
{
    CutRun run(type, diameter, feed);
    std::vector<double> ticks;
    ticks.reserve(1 << 20);
    long long allocations = 0;
    long long tickCount = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        run.queueRaster(diameter);
        // The grid and the trace list at their full size before the timed ticks.
        run.state.workpiece().heightMap();
        bench.ResumeTiming();
        while (run.runner.pendingSegmentCount() > 0) {
            const long long before = dorvilex::testing::allocationCount();
            const auto t0 = std::chrono::steady_clock::now();
            run.runner.advanceMotion();
            const auto t1 = std::chrono::steady_clock::now();
            allocations += dorvilex::testing::allocationCount() - before;
            ++tickCount;
            if (ticks.size() < ticks.capacity())
                ticks.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    }
    std::sort(ticks.begin(), ticks.end());
    bench.counters["ticks"] = static_cast<double>(tickCount);
    bench.counters["p99_ms"] = ticks.empty() ? 0.0 : ticks[ticks.size() * 99 / 100];
    bench.counters["max_ms"] = ticks.empty() ? 0.0 : ticks.back();
    bench.counters["allocations_per_tick"] = tickCount ? static_cast<double>(allocations) / tickCount : 0.0;
}

BENCHMARK_CAPTURE(BM_CutTick, faceMillD50_F1000, MillingToolType::faceMill, 50.0, 1000.0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_CutTick, faceMillD50_F10000, MillingToolType::faceMill, 50.0, 10000.0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_CutTick, ballEndMillD10_F1000, MillingToolType::ballEndMill, 10.0, 1000.0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_CutTick, ballEndMillD10_F10000, MillingToolType::ballEndMill, 10.0, 10000.0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
