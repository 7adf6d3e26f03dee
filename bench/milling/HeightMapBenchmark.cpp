// The stock grid on its two hot paths: the window the screen sends to the 3D
// page (at most every 80 ms while cutting; the whole grid after a page load),
// and the saved state with a cut grid (every autosave, 2 s after a change).
// Targets: the default stock's full window below 2 ms; saving and restoring
// a fully cut 500 × 300 grid below 20 ms each.
#include <benchmark/benchmark.h>

#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingState.h"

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
        state.setWorkpieceSize(500, 300, 50);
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

}  // namespace
