// The 100,000-line spiral of bench/make-long-programs run as mill-run runs
// it, in the process: asked whether it is another control's program, loaded,
// interpreted, its moves split into pieces, each piece checked against the
// stock and cut into its grid (the default 100 x 100 stock, the D12 end mill
// T2, 1 mm deep), line after line with no animation. The same lines lifted
// 2 mm above the stock give the share of everything but the cut. Target:
// the cutting run in a sixth of the whole process LinuxCNC's rs274 takes on
// the same program (0.5 s on the machine the figures were taken on: under
// 85 ms). With each straight level feed cut in one sweep: 243 ms CPU
// cutting, 94 ms in the air (medians at a load of about 60); whole process
// 0.61 of rs274's wall time cutting, 0.26 in the air.
#include <benchmark/benchmark.h>

#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/programs/DialectSniffer.h"
#include "app/milling/runner/MillingProgramRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace dorvilex;
using namespace dorvilex::milling;

// The program bench/make-long-programs writes, line for line; `depth` is the
// height of the feed the spiral runs at.
std::string spiralProgram(int lines, const char* depth)
{
    std::string text = "G21 G17 G90 G40 G49 G80\nT2 M6\nG54 G0 X1. Y0. Z5. S3000 M3\nG43 H2 Z5.\n";
    text += std::string("G1 Z") + depth + " F1200\n";
    const int moves = lines - 8;
    char line[64];
    for (int k = 0; k < moves; ++k) {
        const double radius = 1.0 + 34.0 * k / moves, angle = 0.05 * k;
        std::snprintf(line, sizeof line, "X%.3f Y%.3f\n", radius * std::cos(angle), radius * std::sin(angle));
        text += line;
    }
    return text + "G0 Z50.\nM5\nM30\n";
}

// The mill as mill-run sets it up: the default set-up, no drawn path, no log.
struct HeadlessMill {
    core::ScopedLogSink quiet{[](std::string_view) {}};
    core::ManualScheduler clock;
    MillingState state{clock};
    MillingProgramRunner runner{clock};
    HeadlessMill()
    {
        state.setKeepToolTraces(false);
        state.placement().resetSetup("");
        state.clearCuts();
        runner.attach(state);
    }
};

void BM_RunSpiralProgram(benchmark::State& bench, const char* depth)
{
    const std::string program = spiralProgram(100000, depth);
    double removed = 0.0;
    long long blocks = 0;
    for (auto _ : bench) {
        HeadlessMill mill;
        MillingState& state = mill.state;
        MillingProgramRunner& runner = mill.runner;
        core::ManualScheduler& clock = mill.clock;
        if (wrongDialectKey(cnc::EngineDialect::fanuc, std::string_view(program))) {
            bench.SkipWithError("the spiral reads as another control's program");
            return;
        }
        runner.load(program);
        runner.start();
        while (runner.state() == cnc::ExecutionState::running) {
            if (runner.pendingSegmentCount() > 0)
                runner.flushMotion();
            clock.advance(core::Milliseconds(MillingProgramRunner::kTickMs));
        }
        removed = state.workpiece().heightMap().removedVolume();
        blocks = runner.executedBlocks();
    }
    bench.counters["removed_mm3"] = removed;
    bench.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK_CAPTURE(BM_RunSpiralProgram, cutting_1mm_deep, "-1.")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunSpiralProgram, in_the_air, "2.")->Unit(benchmark::kMillisecond);

// The pieces of the spiral above the stock alone, queued as the engine
// leaves them (0.25 mm feeds out of the material, 408,774 of them) and
// completed by the runner at once: each checked against the vise, placed,
// reported and drawn. Passed together rather than one by one: 69 M
// instructions in flushMotion instead of 218 M, CPU medians 21 ms instead
// of 30 ms at a load of about 110 on 15 cores. Target: under 20 ms, 50 ns
// a piece.
void BM_FlushPiecesOutOfTheMaterial(benchmark::State& bench)
{
    HeadlessMill mill;
    MillingState& state = mill.state;
    MillingProgramRunner& runner = mill.runner;
    runner.runMdi("T2 M6");
    const Point3 o = state.workOffsets().active().vector;
    std::vector<MillingMotionSegment> pieces;
    double x = 1.0, y = 0.0;
    for (int k = 0; k < 100000; ++k) {
        const double r = 1.0 + 34.0 * k / 100000, nx = r * std::cos(0.05 * k), ny = r * std::sin(0.05 * k);
        const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(nx - x, ny - y) / 0.25 - 1e-9)));
        for (int i = 1; i <= n; ++i) {
            const double f0 = static_cast<double>(i - 1) / n, f1 = static_cast<double>(i) / n;
            pieces.push_back({false, o.x + x + (nx - x) * f0, o.y + y + (ny - y) * f0, o.z + 2.0,
                              MillingToolPathType::feed, o.x + x + (nx - x) * f1, o.y + y + (ny - y) * f1,
                              o.z + 2.0});
        }
        x = nx, y = ny;
    }
    std::size_t reported = 0;
    runner.onSegments = [&reported](std::span<const MillingMotionSegment> done) { reported += done.size(); };
    for (auto _ : bench) {
        for (std::size_t start = 0; start < pieces.size(); start += MillingProgramRunner::kFlushLimit) {
            const std::size_t end = std::min(pieces.size(), start + MillingProgramRunner::kFlushLimit);
            runner.modal().pendingMotions.assign(pieces.begin() + static_cast<std::ptrdiff_t>(start),
                                                 pieces.begin() + static_cast<std::ptrdiff_t>(end));
            runner.flushMotion();
        }
    }
    if (state.machineStatus().hasErrorAlarm())
        bench.SkipWithError("a piece was refused");
    bench.counters["pieces"] = static_cast<double>(pieces.size());
    bench.counters["reported"] = static_cast<double>(reported);
}
BENCHMARK(BM_FlushPiecesOutOfTheMaterial)->Unit(benchmark::kMillisecond);

}  // namespace
