// The lathe 3D page synchronisation: what it costs per machine notification
// during a two-channel run, the profile payloads, the trace batches and the
// number texts the scripts are made of.
// Targets: under 1 ms per notification (the animation ticks every 20 ms).
#include "app/cnc/view_sync/ScriptText.h"
#include "app/cnc/view_sync/testsupport/RecordingViewer.h"
#include "app/core/base/Log.h"
#include "app/core/base/NumberText.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/stock/SectionOutline.h"
#include "app/lathe/stock/StockMaterialRemoval.h"
#include "app/lathe/view_sync/LatheViewSync.h"
#include "app/lathe/view_sync/ProfilePayloads.h"
#include "bench/lathe/BenchDemoLathe.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

using namespace dorvilex;
using namespace dorvilex::lathe;
using Clock = std::chrono::steady_clock;

// This thread's processor time: on a busy machine a wall-clock worst case is
// mostly the time the thread was not running.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The two-channel demo for 10,000 animation ticks of 20 ms, every machine
// notification handed to the synchronisation; only the synchronisation's own
// time is counted. The slowest notifications are those that send the profile
// (at most one per 80 ms), whose cost is the stock's simplification.
void notificationsOfATwoChannelRun(benchmark::State& bench)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    std::int64_t notifications = 0;
    std::size_t scripts = 0;
    std::size_t bytes = 0;
    double syncSeconds = 0.0;
    double worstUs = 0.0;
    double worstCpuUs = 0.0;
    int restarts = 0;
    for (auto _ : bench) {
        lathe::bench::DemoLathe demo;
        cnc::testing::RecordingViewer viewer;
        viewer.keep = false;
        LatheViewSync sync(demo.lathe, viewer, demo.scheduler, [](std::string_view) {});
        sync.onPageLoaded();
        sync.onGlbReady();
        double seconds = 0.0;
        core::Subscription timed(demo.lathe, [&] {
            const auto t0 = Clock::now();
            const double c0 = threadSeconds();
            sync.onLatheNotification();
            worstCpuUs = std::max(worstCpuUs, (threadSeconds() - c0) * 1e6);
            const double s = std::chrono::duration<double>(Clock::now() - t0).count();
            seconds += s;
            worstUs = std::max(worstUs, s * 1e6);
            ++notifications;
        });
        ProgramRunner runner(demo.scheduler);
        runner.attach(demo.lathe);
        demo.load(runner);
        runner.start();
        for (int tick = 0; tick < 10'000; ++tick) {
            // The demo ends before 10,000 ticks: a fresh demo set-up, run again.
            if (runner.state() != ExecutionState::running) {
                loadDemo(demo.lathe, true, false);
                demo.load(runner);
                runner.start();
                ++restarts;
            }
            demo.scheduler.advance(core::Milliseconds(20));
        }
        bench.SetIterationTime(seconds);
        syncSeconds += seconds;
        scripts += viewer.count;
        bytes += viewer.bytes;
    }
    bench.counters["notifications"]
        = static_cast<double>(notifications) / static_cast<double>(bench.iterations());
    bench.counters["us_per_notification"]
        = notifications ? 1e6 * syncSeconds / static_cast<double>(notifications) : 0;
    bench.counters["worst_us"] = worstUs;
    bench.counters["worst_cpu_us"] = worstCpuUs;
    bench.counters["demo_restarts"] = static_cast<double>(restarts) / static_cast<double>(bench.iterations());
    bench.counters["scripts_per_s"] = syncSeconds > 0 ? static_cast<double>(scripts) / syncSeconds : 0;
    bench.counters["MB_per_s"] = syncSeconds > 0 ? static_cast<double>(bytes) / syncSeconds / 1e6 : 0;
    bench.counters["scripts_per_run"]
        = static_cast<double>(scripts) / static_cast<double>(bench.iterations());
    bench.counters["kB_per_run"] = static_cast<double>(bytes) / 1e3 / static_cast<double>(bench.iterations());
}
BENCHMARK(notificationsOfATwoChannelRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

WorkpieceGeometry wavyPart(int points, bool bored)
{
    WorkpieceGeometry g;
    g.length = 300.0;
    for (int i = 0; i < points; ++i) {
        const double z = g.length * i / (points - 1);
        g.outerProfile.push_back({z, 30.0 + 2.0 * std::sin(z * 0.3) + 0.02 * std::sin(z * 7.0)});
    }
    if (bored)
        g.innerProfile = {{0.0, 8.0}, {g.length, 8.0}};
    return g;
}

void profileJson(benchmark::State& bench)
{
    WorkpieceGeometry g = wavyPart(static_cast<int>(bench.range(0)), bench.range(1) != 0);
    std::string out;
    stock::ProfileSimplifier simplifier;
    for (auto _ : bench) {
        out.clear();
        appendProfileJson(out, g, -1.0, &simplifier);
        benchmark::DoNotOptimize(out.data());
    }
    bench.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(profileJson)
    ->Args({5000, 0})
    ->Args({20000, 0})
    ->Args({5000, 1})
    ->Args({20000, 1})
    ->Unit(benchmark::kMicrosecond);

void simplifyProfile(benchmark::State& bench)
{
    const WorkpieceGeometry g = wavyPart(static_cast<int>(bench.range(0)), false);
    std::size_t kept = 0;
    // Its buffers kept from one call to the next, as the synchronisation keeps them.
    stock::ProfileSimplifier simplifier;
    const std::vector<stock::ZRange> none;
    for (auto _ : bench) {
        const auto& s = simplifier.simplify(g.outerProfile, none);
        kept = s.size();
        benchmark::DoNotOptimize(s.data());
    }
    bench.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(simplifyProfile)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// 100,000 segments through the synchronisation: the rig keeps 5,000, so the
// trace is filled and streamed twenty times (each a new generation).
void traceBatchesOf100kSegments(benchmark::State& bench)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    core::ManualScheduler scheduler;
    LatheState lathe(scheduler);
    cnc::testing::RecordingViewer viewer;
    viewer.keep = false;
    LatheViewSync sync(lathe, viewer, scheduler, [](std::string_view) {});
    ToolPathTrace& trace = lathe.rig(1).toolPathTrace;
    std::size_t segments = 0;
    for (auto _ : bench) {
        for (int round = 0; round < 20; ++round) {
            trace.clear();
            for (std::size_t i = 0; i < ToolPathTrace::kCapacity; ++i) {
                const double z = -0.1 * static_cast<double>(i);
                trace.append(
                    {{25.0, 0.0, z}, {25.0, 0.0, z - 0.1}, i % 7 ? ToolPathType::feed : ToolPathType::rapid});
            }
            sync.syncToolTrace();
            segments += ToolPathTrace::kCapacity;
        }
    }
    bench.counters["segments_per_s"]
        = benchmark::Counter(static_cast<double>(segments), benchmark::Counter::kIsRate);
    bench.counters["batches"] = static_cast<double>(viewer.count) / static_cast<double>(bench.iterations());
    bench.counters["MB_per_iteration"]
        = static_cast<double>(viewer.bytes) / 1e6 / static_cast<double>(bench.iterations());
}
BENCHMARK(traceBatchesOf100kSegments)->Unit(benchmark::kMillisecond);

void fixed3MillionTimes(benchmark::State& bench)
{
    std::string out;
    out.reserve(1 << 16);
    for (auto _ : bench) {
        for (int i = 0; i < 1'000'000; ++i) {
            if (out.size() > 60000)
                out.clear();
            cnc::script::appendFixed(out, -1391.0 + 0.0137 * i, 3);
            out.push_back(',');
        }
        benchmark::DoNotOptimize(out.data());
    }
    bench.counters["formats_per_s"] = benchmark::Counter(1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(fixed3MillionTimes)->Unit(benchmark::kMillisecond);

// The general number text of the core, for comparison.
void coreFormatFixed3MillionTimes(benchmark::State& bench)
{
    for (auto _ : bench) {
        std::size_t total = 0;
        for (int i = 0; i < 1'000'000; ++i)
            total += core::formatFixed(-1391.0 + 0.0137 * i, 3).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(coreFormatFixed3MillionTimes)->Unit(benchmark::kMillisecond);

}  // namespace
