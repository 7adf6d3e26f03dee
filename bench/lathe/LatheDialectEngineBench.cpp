// The lathe dialect engines. (1) Each engine over 100,000 plain motion lines
// against the ISO engine on the same motion (target: within 3x of the ISO
// step rate); the lines are parsed beforehand, as the runner holds them, and
// each engine reads its dialect line again at its step. (2) A 20,000-line
// Siemens program whose GOTOB loops jump back over the whole program, with
// lines that give no ISO line (the ISO step is never reached): the time per
// jump must not grow with the distance jumped.
#include "app/core/base/Log.h"
#include "app/lathe/dialect_engines/CreateLatheInterpreter.h"
#include "app/lathe/dialect_engines/DinPlusLatheInterpreter.h"
#include "app/lathe/dialect_engines/OspLatheInterpreter.h"
#include "app/lathe/dialect_engines/PalLatheInterpreter.h"
#include "app/lathe/dialect_engines/SinumerikLatheInterpreter.h"
#include "bench/lathe/BenchLathe.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dorvilex;
using namespace dorvilex::lathe;

class Source : public ProfileBlockSource {
public:
    bool hasSequenceLabel(int, int) const override { return false; }
    std::vector<dialects::GCodeCommand> profileBlocks(int, int, int) const override { return {}; }
    const dialects::ProgramIndex* channelProgram(int) const override { return &program; }
    dialects::ProgramIndex program;
};

// The ISO engine's own arcs come from R; DIN PLUS writes its arcs with I
// and K, which cost the ISO step more, so it is also set against ISO lines
// with the same I and K arcs.
enum class Arcs { radius, centre };

// One profile pass per dialect: a straight, a rounding, a straight, a
// rounding the other way and the way back, every line with its feed.
std::vector<std::string> pattern(EngineDialect dialect, Arcs arcs)
{
    switch (dialect) {
    case EngineDialect::siemens:
        return {"G1 X40 Z-10 F0.2", "G2 X50 Z-15 CR=5 F0.2", "G1 Z-30 F0.25", "G3 X60 Z-35 CR=5 F0.2",
                "G1 X40 Z0 F0.3"};
    case EngineDialect::okuma:
        return {"G01 X40 Z-10 F0.2", "G02 X50 Z-15 L5 F0.2", "G01 Z-30 F0.25", "G03 X60 Z-35 L5 F0.2",
                "G01 X40 Z0 F0.3"};
    case EngineDialect::pal:
        return {"G1 XA40 ZA-10 F0.2", "G2 XA50 ZA-15 R5 F0.2", "G1 ZA-30 F0.25", "G3 XA60 ZA-35 R5 F0.2",
                "G1 XA40 ZA0 F0.3"};
    case EngineDialect::heidenhain:
        return {"G1 X40 Z-10 F0.2", "G2 X50 Z-15 I0 K-5 F0.2", "G1 Z-30 F0.25", "G3 X60 Z-35 I5 K0 F0.2",
                "G1 X40 Z0 F0.3"};
    case EngineDialect::fanuc:
        break;
    }
    if (arcs == Arcs::centre)
        return {"G01 X40 Z-10 F0.2", "G02 X50 Z-15 I0 K-5 F0.2", "G01 Z-30 F0.25", "G03 X60 Z-35 I5 K0 F0.2",
                "G01 X40 Z0 F0.3"};
    return {"G01 X40 Z-10 F0.2", "G02 X50 Z-15 R5 F0.2", "G01 Z-30 F0.25", "G03 X60 Z-35 R5 F0.2",
            "G01 X40 Z0 F0.3"};
}

void plainLines(benchmark::State& bench, EngineDialect dialect, Arcs arcs)
{
    constexpr int kLines = 100000;
    const auto lines = pattern(dialect, arcs);
    std::string text = dialect == EngineDialect::heidenhain ? "MACHINING\n" : "";
    for (int i = 0; i < kLines; ++i)
        text += lines[static_cast<std::size_t>(i) % lines.size()] + "\n";
    Source source;
    source.program.assign(text);
    std::unique_ptr<LatheInterpreter> engine = createLatheInterpreter(dialect);
    std::vector<dialects::GCodeCommand> blocks;
    blocks.reserve(source.program.size());
    for (std::size_t i = 0; i < source.program.size(); ++i)
        blocks.push_back(engine->parse(source.program.line(i)));  // kept as plain commands

    core::ScopedLogSink quiet([](std::string_view) {});
    lathe::bench::QuietFakeLathe machine({20.0, 0.0, 0.0});
    LatheChannelState state(1);
    std::int64_t done = 0;
    for (auto _ : bench) {
        engine->reset();
        lathe::bench::stepThrough(*engine, blocks, machine, state, &source);
        done += static_cast<std::int64_t>(blocks.size());
    }
    benchmark::DoNotOptimize(machine.carrier);
    bench.counters["blocks_per_second"]
        = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(plainLines, iso, EngineDialect::fanuc, Arcs::radius)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainLines, isoCentreArcs, EngineDialect::fanuc, Arcs::centre)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainLines, siemens, EngineDialect::siemens, Arcs::radius)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainLines, osp, EngineDialect::okuma, Arcs::radius)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainLines, pal, EngineDialect::pal, Arcs::radius)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainLines, dinPlus, EngineDialect::heidenhain, Arcs::centre)
    ->Unit(benchmark::kMillisecond);

// A program of `lines` lines: a label on the first line, filler that gives
// no ISO line, and on the last line a GOTOB back to the first label while
// R1 counts the rounds. Every jump crosses the whole program.
void gotobLoops(benchmark::State& bench)
{
    const int lines = static_cast<int>(bench.range(0));
    std::string text = "TOP: R1=R1+1\n";
    for (int i = 1; i < lines - 1; ++i)
        text += "L" + std::to_string(i) + ": R2=" + std::to_string(i) + "\n";
    text += "IF R1<1000000000 GOTOB TOP\n";
    Source source;
    source.program.assign(text);
    SinumerikLatheInterpreter engine;
    const dialects::GCodeCommand jump = engine.parse(source.program.line(source.program.size() - 1));
    const dialects::GCodeCommand top = engine.parse(source.program.line(0));
    core::ScopedLogSink quiet([](std::string_view) {});
    lathe::bench::QuietFakeLathe machine(EnginePoint{});
    LatheChannelState state(1);
    const int last = static_cast<int>(source.program.size()) - 1;
    std::int64_t jumps = 0;
    for (auto _ : bench) {
        state.lineIndex = 0;
        engine.step(top, machine, state, 1, &source);
        state.lineIndex = last;
        engine.step(jump, machine, state, 1, &source);
        if (state.jumpToLine != 0)
            bench.SkipWithError("the jump did not reach TOP");
        state.jumpToLine.reset();
        ++jumps;
    }
    bench.counters["jumps_per_second"]
        = benchmark::Counter(static_cast<double>(jumps), benchmark::Counter::kIsRate);
}

BENCHMARK(gotobLoops)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
