// The ISO lathe engine's step over a 100,000-block two-axis program (G1/G2/G3
// with feed), moves applied at once as in a run without animation. Blocks are
// parsed beforehand: this measures the engine, not the parser.
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/lathe/interpreter/IsoLatheInterpreter.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/LatheStateMachine.h"
#include "bench/lathe/BenchLathe.h"
#include "tests/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace dorvilex;
using namespace dorvilex::lathe;

// `modal` puts a modal code of the kind a post writes beside each motion code.
std::vector<dialects::GCodeCommand> makeProgram(int blocks, double diameter = 40.0, bool modal = false)
{
    // One profile pass: a straight, a rounding, a straight, a rounding the
    // other way and the way back; every block carries a feed.
    const std::string d0 = std::to_string(static_cast<int>(diameter));
    const std::string d1 = std::to_string(static_cast<int>(diameter) + 10);
    const std::string d2 = std::to_string(static_cast<int>(diameter) + 20);
    const std::string g1 = modal ? "G01 G99" : "G01";
    const std::string g2 = modal ? "G02 G40" : "G02";
    const std::string g3 = modal ? "G03 G18" : "G03";
    const std::string pattern[] = {
        g1 + " X" + d0 + " Z-10 F0.2",    g2 + " X" + d1 + " Z-15 R5 F0.2", g1 + " Z-30 F0.25",
        g3 + " X" + d2 + " Z-35 R5 F0.2", g1 + " X" + d0 + " Z0 F0.3",
    };
    std::vector<dialects::GCodeCommand> program;
    program.reserve(static_cast<std::size_t>(blocks));
    for (int i = 0; i < blocks; ++i)
        program.push_back(dialects::parseLatheBlock(std::string_view(pattern[i % 5])));
    return program;
}

void isoEngineStep(benchmark::State& bench, bool modal)
{
    const auto program = makeProgram(100000, 40.0, modal);
    core::ScopedLogSink quiet([](std::string_view) {});
    lathe::bench::QuietFakeLathe machine({20.0, 0.0, 0.0});
    IsoLatheInterpreter engine;
    LatheChannelState state(1);
    std::int64_t blocks = 0;
    long long allocations = 0;
    for (auto _ : bench) {
        const long long before = dorvilex::testing::allocationCount();
        lathe::bench::stepThrough(engine, program, machine, state);
        blocks += static_cast<std::int64_t>(program.size());
        // The first pass warms the reused buffers; count the later ones.
        if (blocks > static_cast<std::int64_t>(program.size()))
            allocations += dorvilex::testing::allocationCount() - before;
    }
    benchmark::DoNotOptimize(machine.carrier);
    bench.counters["allocations_per_block"]
        = blocks > static_cast<std::int64_t>(program.size())
              ? static_cast<double>(allocations)
                    / static_cast<double>(blocks - static_cast<std::int64_t>(program.size()))
              : 0.0;
    bench.counters["blocks_per_second"]
        = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
}

// A block of G00 … G03 alone (nearly every block of a program) skips the
// dispatch's questions about every other code; with a modal code beside its
// motion code a block asks them all. Target: motion-only blocks at least
// 1.2 x the blocks per second of the modal ones, and 2 M blocks/s or better.
BENCHMARK_CAPTURE(isoEngineStep, motionOnly, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(isoEngineStep, withModalCodes, true)->Unit(benchmark::kMillisecond);

// The same on the real machine model: every move goes through the guarded
// moveTool with its travel and collision checks (cutting stays a stand-in).
void isoEngineStepOnLatheState(benchmark::State& bench)
{
    const auto program = makeProgram(100000, 110.0);
    core::ScopedLogSink quiet([](std::string_view) {});
    core::ManualScheduler scheduler;
    LatheState lathe(scheduler);
    LatheTool tool;
    tool.toolNumber = 1;
    lathe.toolTable.turret(1).addTool(tool);
    lathe.workZero.enableWorkZeroFrame(1, 1591);
    lathe.workZero.seatWorkOffsetOnFace();
    LatheStateMachine machine(lathe);
    IsoLatheInterpreter engine;
    LatheChannelState state(1);
    std::int64_t blocks = 0;
    for (auto _ : bench) {
        lathe::bench::stepThrough(engine, program, machine, state);
        blocks += static_cast<std::int64_t>(program.size());
    }
    bench.counters["alarms"] = static_cast<double>(lathe.status.alarms().size());
    bench.counters["final_tip_x"] = lathe.toolTipPosition().x;  // 55: the moves were carried out
    bench.counters["blocks_per_second"]
        = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
}

BENCHMARK(isoEngineStepOnLatheState)->Unit(benchmark::kMillisecond);

}  // namespace
