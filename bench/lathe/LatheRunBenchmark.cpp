// A 100,000-block G1/G2/G3 lathe program loaded by the runner (as the panel's
// MEM key does: both channels, the dialect check, every line parsed once) and
// loaded and run headless with the moves applied at once (lathe-run).
// Targets: load at 2 M lines/s or better; load and run under 0.15 s; peak
// memory under 40 MiB; the whole lathe-run process on the same program
// (bench/make-long-programs) at 8× LinuxCNC's rs274 or better.
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/interpreter/IsoLatheInterpreter.h"
#include "app/lathe/interpreter/LatheProgram.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/LatheStateMachine.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/stock/StockMaterialRemoval.h"
#include "tools/lathe-run/LatheRun.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <string>

namespace {

using namespace dorvilex;
using namespace dorvilex::lathe;

std::string makeProgramText(int blocks)
{
    const char* pattern[] = {"G01 X40 Z-10 F0.2", "G02 X50 Z-15 R5 F0.2", "G01 Z-30 F0.25",
                             "G03 X60 Z-35 R5 F0.2", "G01 X40 Z0 F0.3"};
    std::string text = "G0 X40 Z2\n";
    for (int i = 0; i < blocks - 2; ++i) {
        text += pattern[i % 5];
        text += '\n';
    }
    return text + "M30\n";
}

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void latheProgramLoad(benchmark::State& bench)
{
    const std::string text = makeProgramText(100000);
    core::ScopedLogSink quiet(&core::discardLog);
    core::ManualScheduler scheduler;
    LatheState lathe(scheduler);
    ProgramRunner runner(scheduler);
    runner.attach(lathe);
    std::int64_t lines = 0;
    for (auto _ : bench) {
        runner.load(text, std::string());
        lines += static_cast<std::int64_t>(runner.program(1).size());
    }
    bench.counters["lines_per_second"]
        = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

BENCHMARK(latheProgramLoad)->Unit(benchmark::kMillisecond);

// The same program kept by a LatheProgram parsed with the engine's own
// parser, one command reused for every line (no dialect check): the load as
// a loader that hands over the engine makes it.
void latheProgramAssign(benchmark::State& bench)
{
    const std::string text = makeProgramText(100000);
    const IsoLatheInterpreter engine;
    LatheProgram program;
    std::int64_t lines = 0;
    for (auto _ : bench) {
        program.assign(text, engine);
        lines += static_cast<std::int64_t>(program.size());
    }
    bench.counters["lines_per_second"]
        = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

BENCHMARK(latheProgramAssign)->Unit(benchmark::kMillisecond);

void latheLoadAndRun(benchmark::State& bench)
{
    LatheRunOptions options;
    options.channel1Text = makeProgramText(100000);
    core::ScopedLogSink quiet(&core::discardLog);
    std::int64_t blocks = 0;
    for (auto _ : bench) {
        const LatheRunReport report = runLatheProgram(options);
        blocks += report.blocks;
        benchmark::DoNotOptimize(report.channels.front().final.x);
    }
    bench.counters["blocks_per_second"]
        = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
    bench.counters["peak_rss_mib"] = peakMiB();
}

BENCHMARK(latheLoadAndRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// The runner's steps alone, as lathe-run drives them (moves applied at once,
// the stock model installed): the program is loaded outside the timing.
// The step is about three quarters of the whole lathe-run process; for the
// process to reach 8x rs274 on this program the run must stay under about
// 0.08 s (1.25 M blocks/s) on the machine where rs274 takes 0.85 s.
// Whole lathe-run process on bench/make-long-programs' lathe.nc (callgrind
// instructions): 1,181 M before the step left out the empty channel's
// capture, the idle release and call checks and the sniffer passed over
// addresses with values, 1,137 M after; rs274 takes 3,763 M. The run makes
// 419,993 steps (two arc points or one block each, none only waiting), so
// 8x (about 470 M) needs a step of under 700 instructions all told.
// Later 1,104 M: the steps 887 M (about 2,110 a step: the moves applied
// 178 M, the arcs solved 130 M, their points driven 90 M, notifications
// 86 M, the cycle clock 48 M), the load 199 M. Every step moves the tool
// or solves an arc, so none can be passed over without changing the run.
// One run's machine, built and torn down outside the timing.
struct RunnerRig {
    explicit RunnerRig(const std::string& text)
    {
        stock::installStockModel(lathe);
        runner.attach(lathe, machine);
        runner.setMovesAtOnce(true);
        runner.load(text, std::string());
    }
    core::ManualScheduler scheduler;
    LatheState lathe{scheduler};
    LatheStateMachine machine{lathe};
    ProgramRunner runner{scheduler};
};

void latheRunnerSteps(benchmark::State& bench)
{
    const std::string text = makeProgramText(100000);
    core::ScopedLogSink quiet(&core::discardLog);
    std::unique_ptr<RunnerRig> rig;
    std::int64_t blocks = 0;
    std::int64_t steps = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        rig.reset();
        rig = std::make_unique<RunnerRig>(text);
        bench.ResumeTiming();
        rig->runner.start();
        while (rig->runner.state() == ExecutionState::running) {
            rig->scheduler.advance(core::Milliseconds(ProgramRunner::kStepPeriodMs));
            ++steps;
        }
        blocks += rig->runner.executedBlocks();
        benchmark::DoNotOptimize(rig->lathe.rig(1).toolPosition.x);
    }
    bench.counters["blocks_per_second"]
        = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
    bench.counters["steps_per_second"]
        = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}

BENCHMARK(latheRunnerSteps)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
