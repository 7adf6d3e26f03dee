// The machine model's own costs beside the engine's: the two-channel demo
// run end to end on the manual clock with every move animated and cut, the part of
// a stock with many features turned end for end for the sub-spindle, and the
// save of a full lathe state.
// Targets: the whole demo under 1 s of CPU; the save under 5 ms.
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/LatheStatePersistence.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/stock/StockMaterialRemoval.h"
#include "bench/lathe/BenchDemoLathe.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <ctime>
#include <string>

namespace {

using namespace dorvilex;
using namespace dorvilex::lathe;

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void twoChannelDemoAnimated(benchmark::State& bench)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    std::int64_t ticks = 0;
    double cpu = 0.0;
    int pieces = 0;
    for (auto _ : bench) {
        lathe::bench::DemoLathe demo;
        ProgramRunner runner(demo.scheduler);
        runner.attach(demo.lathe);
        demo.load(runner);
        const double start = cpuSeconds();
        runner.start();
        std::int64_t n = 0;
        while (runner.state() == ExecutionState::running && n < 10'000'000) {
            demo.scheduler.advance(core::Milliseconds(20));
            ++n;
        }
        cpu += cpuSeconds() - start;
        ticks += n;
        pieces = demo.lathe.status.pieceCount(1) + demo.lathe.status.pieceCount(2);
        if (runner.state() != ExecutionState::completed || pieces != 2)
            bench.SkipWithError("the demo did not complete");
    }
    const double runs = static_cast<double>(bench.iterations());
    bench.counters["ticks"] = static_cast<double>(ticks) / runs;
    bench.counters["cpu_s_total"] = cpu / runs;
    bench.counters["cpu_us_per_tick"] = ticks ? 1e6 * cpu / static_cast<double>(ticks) : 0.0;
    bench.counters["simulated_s"] = 0.02 * static_cast<double>(ticks) / runs;
}

BENCHMARK(twoChannelDemoAnimated)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

WorkpieceGeometry featuredStock()
{
    WorkpieceGeometry s = WorkpieceGeometry::cylinder(30.0, 12.0, 300.0);
    s.workZeroFrame = true;
    for (int i = 0; i < 2000; ++i) {
        RadialHole h;
        h.z = 0.15 * i;
        h.angle = (i * 37) % 360;
        h.diameter = 5.0;
        s.radialHoles.push_back(h);
    }
    for (int i = 0; i < 200; ++i)
        s.threads.push_back({1.5 * i, 1.5 * i + 20.0, 1.5, 30.0, 29.0, 0.9, true, 60.0});
    for (int i = 0; i < 200; ++i) {
        RadialSlot slot;
        for (int k = 0; k < 50; ++k)
            slot.points.push_back({1.0 * i + 0.1 * k, 3.0 * k, 2.0});
        s.radialSlots.push_back(std::move(slot));
    }
    for (int i = 0; i < 500; ++i)
        s.faceHoles.push_back(FaceHole{});
    std::vector<SectionStation> cache(601, {{6.0, 30.0}});
    s.sectionCache = std::move(cache);
    return s;
}

void mirroredForTransferOfAFeaturedStock(benchmark::State& bench)
{
    const WorkpieceGeometry stock = featuredStock();
    for (auto _ : bench) {
        WorkpieceGeometry part = stock.mirroredForTransfer();
        benchmark::DoNotOptimize(part.radialHoles.data());
    }
    bench.counters["features"]
        = static_cast<double>(stock.radialHoles.size() + stock.threads.size() + stock.radialSlots.size());
}

BENCHMARK(mirroredForTransferOfAFeaturedStock)->Unit(benchmark::kMicrosecond);

std::string longProgram(int lines)
{
    std::string text = "%\nO0001\n";
    for (int i = 0; i < lines; ++i)
        text += "G01 X" + std::to_string(40 + i % 20) + ". Z-" + std::to_string(i % 80) + ".5 F0.2\n";
    return text + "M30\n%\n";
}

void saveOfAFullState(benchmark::State& bench)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    QTemporaryDir dir;
    core::ManualScheduler scheduler;
    core::PreferencesStore prefs(dir.filePath(QStringLiteral("prefs.json")), scheduler);
    LatheState lathe(scheduler);
    for (int n = 1; n <= 99; ++n) {
        LatheTool tool;
        tool.name = "Tool " + std::to_string(n);
        lathe.toolTable.turret(1).installTool(n, tool);
        lathe.toolTable.turret(2).installTool(n, tool);
    }
    const int lines = static_cast<int>(bench.range(0));
    lathe.setProgramText(1, longProgram(lines));
    lathe.setProgramText(2, longProgram(lines));
    LatheStatePersistence persistence(prefs, scheduler);
    std::size_t bytes = 0;
    for (auto _ : bench) {
        if (!persistence.save(lathe))
            bench.SkipWithError("save failed");
        bytes = prefs.getString(QStringLiteral("lathe_state_v1"))->size();
    }
    bench.counters["snapshot_kib"] = static_cast<double>(bytes) / 1024.0;
}

// Two programs of 5,000 and of 20,000 lines each.
BENCHMARK(saveOfAFullState)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
