// The canned cycles of the ISO lathe engine.
// - G71 and G72 start (profile read, geometry, pass plan) over a 500-block
//   profile with a 0.1 mm depth: target under 5 ms each, so that a cycle
//   start never stalls a 20 ms animation tick noticeably.
// - A 100,000-line program loaded by the runner with its label index, and
//   the profile blocks of a cycle read from it: target under 100 ms.
// - The engine's step rate over a cycle-heavy program (every block a canned
//   cycle), next to the 100,000-block benchmark of IsoEngineStepBenchmark.
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/lathe/interpreter/IsoLatheInterpreter.h"
#include "app/lathe/interpreter/LatheProgram.h"
#include "app/lathe/interpreter/cycles/CycleSupport.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "bench/lathe/BenchLathe.h"
#include "tests/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace dorvilex;
using namespace dorvilex::lathe;

// N10..N(500) of a wavy shaft: a ramp, a shoulder, an arc, in turn, between
// Ø40 and Ø90 over 500 blocks, Z falling 0.5 mm a block.
std::string profileText(int blocks)
{
    std::string text;
    double z = 0.0;
    for (int i = 0; i < blocks; ++i) {
        const int n = 10 + i;
        const double x = 40.0 + (i % 10) * 5.0;
        z -= 0.5;
        text += "N" + std::to_string(n);
        if (i == 0)
            text += " G0 X40 Z2";
        else if (i % 3 == 0)
            text += " G2 X" + std::to_string(x) + " Z" + std::to_string(z) + " R6";
        else
            text += " G1 X" + std::to_string(x) + " Z" + std::to_string(z);
        text += '\n';
    }
    return text;
}

class ProgramProfiles : public ProfileBlockSource {
public:
    explicit ProgramProfiles(const std::string& text)
        : m_program(text, [](std::string_view line) { return dialects::parseLatheBlock(line); })
    {
    }
    bool hasSequenceLabel(int label, int) const override { return m_program.index().hasLabel(label); }
    std::vector<dialects::GCodeCommand> profileBlocks(int p, int q, int) const override
    {
        return m_program.blocksBetween(p, q);
    }

private:
    LatheProgram m_program;
};

void roughingStart(benchmark::State& bench, const char* firstBlock, const char* secondBlock, bool facing)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    ProgramProfiles source(profileText(500));
    lathe::bench::QuietFakeLathe machine({52.0, 0.0, 2.0});
    machine.rawStockRadius = 50.0;
    const auto block1 = dialects::parseLatheBlock(std::string_view(firstBlock));
    const auto block2 = dialects::parseLatheBlock(std::string_view(secondBlock));
    LatheChannelState state(1);
    std::string log;
    std::size_t passes = 0;
    for (auto _ : bench) {
        state.reset();
        CycleOps ops{machine, state, nullptr, log};
        if (facing) {
            startFacingCycleG72(block1, ops, &source);
            startFacingCycleG72(block2, ops, &source);
            passes = state.cycles.g72.passes.size();
        } else {
            startRoughingCycleG71(block1, ops, &source);
            startRoughingCycleG71(block2, ops, &source);
            passes = state.cycles.g71.passes.size();
        }
        benchmark::DoNotOptimize(passes);
    }
    bench.counters["passes"] = static_cast<double>(passes);
    bench.counters["profile_blocks"] = 500;
}

void g71PlanOver500Blocks(benchmark::State& bench)
{
    roughingStart(bench, "G71 U0.1 R0.5", "G71 P10 Q509 U0.5 W0.1 F0.25", false);
}
BENCHMARK(g71PlanOver500Blocks)->Unit(benchmark::kMillisecond);

void g72PlanOver500Blocks(benchmark::State& bench)
{
    roughingStart(bench, "G72 W0.1 R0.5", "G72 P10 Q509 U0.5 W0.1 F0.25", true);
}
BENCHMARK(g72PlanOver500Blocks)->Unit(benchmark::kMillisecond);

// The key points of one G71 pass are built at the pass's first feed step:
// the longest single engine step of the cycle.
void g71WholeCycleSteps(benchmark::State& bench)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    ProgramProfiles source(profileText(500));
    lathe::bench::QuietFakeLathe machine(EnginePoint{});
    machine.rawStockRadius = 50.0;
    IsoLatheInterpreter engine;
    LatheChannelState state(1);
    const auto block1 = dialects::parseLatheBlock(std::string_view("G71 U1 R0.5"));
    const auto block2 = dialects::parseLatheBlock(std::string_view("G71 P10 Q509 U0.5 W0.1 F0.25"));
    std::int64_t steps = 0;
    for (auto _ : bench) {
        machine.carrier = {52.0, 0.0, 2.0};
        engine.step(block1, machine, state, 1, &source);
        while (engine.step(block2, machine, state, 1, &source) == InterpreterResult::waiting)
            ++steps;
    }
    bench.counters["steps_per_second"]
        = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(g71WholeCycleSteps)->Unit(benchmark::kMillisecond);

std::string longProgram()
{
    // 100,000 lines, every tenth one labelled, a G71 pair at the top.
    std::string text = "G0 X104 Z2\nG71 U2 R0.5\nG71 P100 Q600 U0.5 W0.1 F0.2\n";
    for (int i = 0; i < 100000 - 4; ++i) {
        if (i % 10 == 0)
            text += "N" + std::to_string(100 + i) + " ";
        text += (i % 2 ? "G1 X40 Z-10\n" : "G1 X42 Z-12\n");
    }
    return text + "M30\n";
}

// The long program and a runner attached to a lathe of its own, the
// engines' log lines dropped.
struct LongRun {
    LongRun() { runner.attach(lathe); }

    const std::string text = longProgram();
    core::ScopedLogSink quiet{[](std::string_view) {}};
    core::ManualScheduler scheduler;
    LatheState lathe{scheduler};
    ProgramRunner runner{scheduler};
};

// The runner's load: the dialect check, every line parsed once into the
// program with its label index; cycles read their profiles from it.
void loadWithLabelIndex(benchmark::State& bench)
{
    LongRun run;
    for (auto _ : bench) {
        run.runner.load(run.text, std::string());
        benchmark::DoNotOptimize(run.runner.hasSequenceLabel(99990, 1));
    }
    bench.counters["lines"] = static_cast<double>(run.runner.program(1).size());
}
BENCHMARK(loadWithLabelIndex)->Unit(benchmark::kMillisecond);

// A cycle start's read of its 500-line profile from the loaded program.
void profileOf500Lines(benchmark::State& bench)
{
    LongRun run;
    run.runner.load(run.text, std::string());
    std::size_t blocks = 0;
    for (auto _ : bench) {
        blocks = run.runner.profileBlocks(100, 600, 1).size();
        benchmark::DoNotOptimize(blocks);
    }
    bench.counters["profile_blocks"] = static_cast<double>(blocks);
}
BENCHMARK(profileOf500Lines)->Unit(benchmark::kMicrosecond);

std::vector<dialects::GCodeCommand> cycleProgram(int blocks)
{
    const char* pattern[] = {
        "G0 X40 Z2",        "G81 Z-6 R2 F0.1",  "G83 Z-20 R2 Q3000 F0.1",
        "G0 X40 Z0",        "G74 R1",           "G74 Z-12 Q4000 F0.1",
        "G0 X60 Z-5",       "G75 R0.3",         "G75 X40 Z-15 P3000 Q5000 F0.08",
        "G0 X24 Z3",        "G76 P010060 Q100", "G76 X17.6 Z-20 P1200 Q400 F2",
        "G0 X80 Z-5",       "G89 X30 R60 F0.1", "G0 X0 Z10",
        "G84 Z-15 R3 F1.5",
    };
    std::vector<dialects::GCodeCommand> program;
    program.reserve(static_cast<std::size_t>(blocks));
    for (int i = 0; i < blocks; ++i)
        program.push_back(dialects::parseLatheBlock(std::string_view(pattern[i % 16])));
    return program;
}

void cycleHeavyEngineStep(benchmark::State& bench)
{
    const auto program = cycleProgram(100000);
    core::ScopedLogSink quiet([](std::string_view) {});
    lathe::bench::QuietFakeLathe machine({20.0, 0.0, 2.0});
    IsoLatheInterpreter engine;
    LatheChannelState state(1);
    std::int64_t blocks = 0;
    std::int64_t steps = 0;
    std::int64_t warmSteps = 0;
    long long allocations = 0;
    for (auto _ : bench) {
        const long long before = dorvilex::testing::allocationCount();
        const std::int64_t passSteps = lathe::bench::stepThrough(engine, program, machine, state);
        steps += passSteps;
        blocks += static_cast<std::int64_t>(program.size());
        if (blocks > static_cast<std::int64_t>(program.size())) {
            allocations += dorvilex::testing::allocationCount() - before;
            warmSteps += passSteps;
        }
    }
    bench.counters["blocks_per_second"]
        = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
    bench.counters["steps_per_second"]
        = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    // Cycle starts plan their lists (a few allocations each); the steps between allocate nothing.
    bench.counters["allocations_per_step"]
        = warmSteps > 0 ? static_cast<double>(allocations) / static_cast<double>(warmSteps) : 0.0;
}
BENCHMARK(cycleHeavyEngineStep)->Unit(benchmark::kMillisecond);

}  // namespace
