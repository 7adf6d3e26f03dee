// What keeping the mill's 3D page in step costs: the five-axis demo program
// run for 10,000 ticks of 16 ms, once with the page synchronisation bound to
// a viewer that only counts what it is sent and once without it. The
// difference of the two per-tick means is the synchronisation's share.
// Target: below 0.5 ms a tick on average.
#include <benchmark/benchmark.h>

#include "app/cnc/view_sync/ViewerPort.h"
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/runner/MillingProgramRunner.h"
#include "app/milling/view_sync/MillingViewSync.h"
#include "tests/support/SourcePaths.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace dorvilex;
using namespace dorvilex::milling;

constexpr int kTicks = 10000;

// A page that is always there and keeps only counts.
class CountingViewer final : public cnc::ViewerPort {
public:
    bool available() const override { return true; }
    bool hasController() const override { return true; }
    bool pageReady() const override { return true; }
    void runJs(std::string_view script) override
    {
        ++scripts;
        bytes += script.size();
        if (script.find("startToolChange") != std::string_view::npos)
            ++changes;
    }
    void setSelectedTool(int) override {}
    void setCoolantShown(bool) override {}
    void setLiveToolShown(int) override {}

    long scripts = 0;
    long bytes = 0;
    int changes = 0;
};

std::string demoProgram()
{
    std::ifstream in(dorvilex::testing::sourceRoot().toStdString()
                     + "/assets/gcode_examples/demo_fresa_5assi_o1015.nc");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Run {
    core::ScopedLogSink quiet{[](std::string_view) {}};
    core::ManualScheduler clock;
    MillingState state{clock};
    MillingProgramRunner runner{clock};
    CountingViewer viewer;
    std::unique_ptr<MillingViewSync> sync;

    Run(const std::string& program, bool withSync)
    {
        state.placement().resetSetup(program);
        runner.attach(state);
        if (withSync) {
            sync = std::make_unique<MillingViewSync>(state, &runner, viewer, clock);
            sync->bind();
            sync->onPageReady();
        }
        runner.load(program);
        runner.start();
    }
};

void runTicks(benchmark::State& st, bool withSync)
{
    const std::string program = demoProgram();
    std::vector<double> tickMs;
    tickMs.reserve(kTicks);
    long scripts = 0, bytes = 0;
    for (auto _ : st) {
        st.PauseTiming();
        Run run(program, withSync);
        tickMs.clear();
        st.ResumeTiming();
        for (int t = 0; t < kTicks; ++t) {
            const auto a = std::chrono::steady_clock::now();
            run.clock.advance(core::Milliseconds(16));
            // The page's change animation, reported at once.
            if (run.runner.awaitingToolChange() && run.runner.toolChangeStarted())
                run.runner.onToolChangeDone();
            tickMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
            if (run.runner.programEnds() > 0)
                run.runner.start();
        }
        scripts = run.viewer.scripts;
        bytes = run.viewer.bytes;
    }
    std::sort(tickMs.begin(), tickMs.end());
    double sum = 0;
    for (double v : tickMs)
        sum += v;
    st.counters["tick_mean_ms"] = tickMs.empty() ? 0.0 : sum / static_cast<double>(tickMs.size());
    st.counters["tick_p99_ms"] = tickMs.empty() ? 0.0 : tickMs[tickMs.size() * 99 / 100];
    st.counters["scripts"] = static_cast<double>(scripts);
    st.counters["kB_sent"] = static_cast<double>(bytes) / 1024.0;
}

void BM_DemoRunWithoutSync(benchmark::State& st) { runTicks(st, false); }
void BM_DemoRunWithSync(benchmark::State& st) { runTicks(st, true); }

BENCHMARK(BM_DemoRunWithoutSync)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DemoRunWithSync)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
