// The stock grid on its two hot paths: the window the screen sends to the 3D
// page (at most every 80 ms while cutting; the whole grid after a page load),
// and the saved state with a cut grid (every autosave, 2 s after a change).
// Targets: the default stock's full window below 2 ms; saving and restoring
// a fully cut 500 × 300 grid below 20 ms each.
#include <benchmark/benchmark.h>

#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using namespace dorvilex;
using namespace dorvilex::milling;

// Every cell lowered by 1 mm facing passes of a 10 mm cutter 0.5 mm apart.
void cutEverywhere(HeightMap& m)
{
    const double x0 = m.ox() - 5, x1 = m.ox() + m.width() + 5;
    for (double y = m.oy(); y <= m.oy() + m.depth(); y += 0.5)
        m.cutSegment(nullptr, MillingToolType::endMill, 0, 5, 0, x0, x1, y, y, m.topZ() - 1, m.topZ() - 1);
}

void BM_WindowExportDefaultStock(benchmark::State& bench)
{
    HeightMap m = HeightMap::forBlock(100, 80, 30, -50, -40, -30);
    std::size_t bytes = 0;
    for (auto _ : bench) {
        const std::string meta = m.windowJson(true).dump();
        const std::string data = m.windowBytes(true);
        bytes += meta.size() + data.size();
        benchmark::DoNotOptimize(data.data());
    }
    bench.counters["cells"] = m.nx() * m.ny();
    bench.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WindowExportDefaultStock)->Unit(benchmark::kMillisecond);

void BM_WindowExportCut500x300(benchmark::State& bench)
{
    HeightMap m = HeightMap::forBlock(500, 300, 50, -250, -150, -50);
    cutEverywhere(m);
    for (auto _ : bench) {
        const std::string meta = m.windowJson(true).dump();
        const std::string data = m.windowBytes(true);
        benchmark::DoNotOptimize(data.data());
    }
    bench.counters["cells"] = m.nx() * m.ny();
}
BENCHMARK(BM_WindowExportCut500x300)->Unit(benchmark::kMillisecond);

struct CutState {
    core::ScopedLogSink quiet{[](std::string_view) {}};
    core::ManualScheduler clock;
    MillingState state{clock};

    CutState()
    {
        state.stock().setWorkpieceSize(500, 300, 50);
        cutEverywhere(state.workpiece().heightMap());
    }
};

void BM_SaveCut500x300(benchmark::State& bench)
{
    CutState s;
    for (auto _ : bench) {
        const std::string text = s.state.toJson().dump();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_SaveCut500x300)->Unit(benchmark::kMillisecond);

void BM_RestoreCut500x300(benchmark::State& bench)
{
    CutState s;
    const std::string text = s.state.toJson().dump();
    core::ManualScheduler clock;
    MillingState target(clock);
    for (auto _ : bench) {
        target.restoreFromJson(nlohmann::ordered_json::parse(text));
        benchmark::DoNotOptimize(target.workpiece().storedHeightMap());
    }
    bench.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_RestoreCut500x300)->Unit(benchmark::kMillisecond);

// What each spiral benchmark times: the path cut into the default block afresh
// every iteration, one cutSegment a segment, with the tool of the argument (12:
// a D12 end mill, 50: a D50 face mill); the counters give the volume removed
// and the number of segments, as `segments`. With `wholeSweeps` the grid
// forgets each cut before the next, so that every segment sweeps all the
// cells under its cutter instead of the crescent it newly reaches.
void cutSpiralPath(benchmark::State& bench, const std::vector<std::array<double, 2>>& path,
                   const char* segments, bool wholeSweeps = false)
{
    const double radius = static_cast<double>(bench.range(0)) / 2.0;
    const MillingToolType type = bench.range(0) == 50 ? MillingToolType::faceMill : MillingToolType::endMill;
    HeightMap m = HeightMap::forBlock(100, 100, 70, -50, -50, -70);
    double removed = 0.0;
    for (auto _ : bench) {
        m.reset();
        removed = 0.0;
        for (std::size_t k = 0; k + 1 < path.size(); ++k) {
            if (wholeSweeps)
                m.forgetLastCut();
            m.cutSegment(nullptr, type, 0, radius, 0, path[k][0], path[k + 1][0], path[k][1], path[k + 1][1],
                         -1, -1);
            removed += m.lastRemovedVolume();
        }
    }
    bench.counters["removed_mm3"] = removed;
    bench.counters[segments] = static_cast<double>(path.size() - 1);
}

// The 100,000-line spiral of bench/make-long-programs cut as the runner cuts
// it: 1 mm deep in the default 100 × 100 stock, radius 1 to 35 mm, 0.05 rad a
// line, each line in the engine's 0.25 mm pieces; a D12 end mill (the tool of
// the whole-process run) and a D50 face mill. Target: the D12 spiral under
// 60 ms, so that mill-run cuts it at 6× LinuxCNC's rs274 or better.
void BM_CutSpiral(benchmark::State& bench)
{
    constexpr int kLines = 100000;
    std::vector<std::array<double, 2>> path{{1.0, 0.0}};
    for (int k = 0; k < kLines; ++k) {
        const double r = 1.0 + 34.0 * k / kLines;
        const std::array<double, 2> from = path.back(), to{r * std::cos(0.05 * k), r * std::sin(0.05 * k)};
        const int n = std::max(
            1, static_cast<int>(std::ceil(std::hypot(to[0] - from[0], to[1] - from[1]) / 0.25 - 1e-9)));
        for (int i = 1; i <= n; ++i)
            path.push_back(i == n ? to
                                  : std::array<double, 2>{from[0] + (to[0] - from[0]) * (double(i) / n),
                                                          from[1] + (to[1] - from[1]) * (double(i) / n)});
    }
    cutSpiralPath(bench, path, "pieces");
}
BENCHMARK(BM_CutSpiral)->Arg(12)->Arg(50)->Unit(benchmark::kMillisecond);

// The same spiral as mill-run now cuts it: each line in one sweep, as the
// runner hands a straight level feed to the stock whole (100,000 sweeps
// instead of 408,774 pieces for the D12). CPU medians at a load of about
// 60 on 15 cores: D12 312 ms by pieces, 104 ms by moves; D50 840 / 287 ms;
// the same volume either way. Target as above: the D12 under 60 ms. With
// the walk along a chain working out each row's share of the distance once
// and rows of cut ground left before it, one iteration of this benchmark
// under valgrind's callgrind (whole process, path included): D12 712 M
// instructions before, 639 M after; D50 2,107 M before, 2,048 M after. The
// times at a load of 40 to 60 moved less than their noise.
std::vector<std::array<double, 2>> spiralMoves()
{
    constexpr int kLines = 100000;
    std::vector<std::array<double, 2>> path{{1.0, 0.0}};
    for (int k = 0; k < kLines; ++k) {
        const double r = 1.0 + 34.0 * k / kLines;
        path.push_back({r * std::cos(0.05 * k), r * std::sin(0.05 * k)});
    }
    return path;
}

void BM_CutSpiralByMoves(benchmark::State& bench) { cutSpiralPath(bench, spiralMoves(), "sweeps"); }
BENCHMARK(BM_CutSpiralByMoves)->Arg(12)->Arg(50)->Unit(benchmark::kMillisecond);

// The same moves, each sweeping every cell under its cutter: what the
// crescent of a move going on along a chain saves. Under valgrind's callgrind,
// one iteration of the D12 case with its path: 1,639 M instructions by whole
// sweeps, 432 M by crescents (639 M before the walk over cut ground had a
// loop of its own).
void BM_CutSpiralByMovesWholeSweeps(benchmark::State& bench)
{
    cutSpiralPath(bench, spiralMoves(), "sweeps", true);
}
BENCHMARK(BM_CutSpiralByMovesWholeSweeps)->Arg(12)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
