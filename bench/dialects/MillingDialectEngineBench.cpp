// The milling dialect engines' step against the ISO engine's: a
// 100,000-line spiral of plain moves written in each dialect, parsed and
// stepped line by line as the runner does (the program's lines behind the
// step, so the engines read them through their per-load cache), and a
// 10,000-move contour under cutter compensation (G41, RL) whose every move
// looks ahead through the dialect's own following lines.
#include "app/core/base/Log.h"
#include "app/milling/dialect_engines/CreateMillingInterpreter.h"
#include "bench/milling/BenchMill.h"
#include "tests/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace dorvilex;
using namespace dorvilex::milling;
using cnc::EngineDialect;

// How one plain straight move is written in each dialect.
std::string move(EngineDialect dialect, double x, double y)
{
    char text[80];
    switch (dialect) {
    case EngineDialect::heidenhain:
        std::snprintf(text, sizeof text, "L X%+.3f Y%+.3f", x, y);
        break;
    case EngineDialect::pal:
        std::snprintf(text, sizeof text, "G1 XA%.3f YA%.3f", x, y);
        break;
    case EngineDialect::okuma:
        std::snprintf(text, sizeof text, "G01 X%.3f Y%.3f", x, y);
        break;
    default:
        std::snprintf(text, sizeof text, "G1 X%.3f Y%.3f", x, y);
        break;
    }
    return text;
}

std::vector<std::string> opening(EngineDialect dialect)
{
    switch (dialect) {
    case EngineDialect::heidenhain:
        return {"TOOL CALL 1 Z", "L X+51 Y+40 Z+2 FMAX", "L Z-1 F1200"};
    case EngineDialect::pal:
        return {"G0 XA51 YA40 ZA2", "G1 ZA-1 F1200"};
    default:
        return {"G0 X51 Y40 Z2", "G1 Z-1 F1200"};
    }
}

// An Archimedean spiral about (50, 40), radius 1 to 35 mm, 0.05 rad a line.
std::vector<std::string> spiral(EngineDialect dialect, int lines)
{
    std::vector<std::string> program = opening(dialect);
    for (int k = 0; static_cast<int>(program.size()) < lines; ++k) {
        const double radius = 1.0 + 34.0 * k / lines;
        const double angle = 0.05 * k;
        program.push_back(move(dialect, 50.0 + radius * std::cos(angle), 40.0 + radius * std::sin(angle)));
    }
    return program;
}

// A 100-point star round (50, 40) a hundred times over, under G41 or RL.
std::vector<std::string> starContour(EngineDialect dialect, int moves)
{
    std::vector<std::string> program = opening(dialect);
    program.push_back(dialect == EngineDialect::heidenhain ? "L X+80 Y+40 RL" : "G41 G1 X80 Y40");
    for (int k = 1; k <= moves; ++k) {
        const double angle = 2.0 * 3.141592653589793 * (k % 100) / 100.0;
        const double radius = (k % 2 == 0) ? 30.0 : 26.0;
        program.push_back(move(dialect, 50.0 + radius * std::cos(angle), 40.0 + radius * std::sin(angle)));
    }
    program.push_back(dialect == EngineDialect::heidenhain ? "L X+85 Y+40 R0 FMAX" : "G40 G0 X85 Y40");
    return program;
}

// The runner's side of a step: the program's lines and its look-ahead.
class Program : public BlockLookAhead {
public:
    Program(MillingInterpreter& engine, const std::vector<std::string>& text)
        : m_engine(engine), m_block(engine.newCommand())
    {
        for (const std::string& line : text)
            m_lines.emplace_back(line);
    }
    void setCurrent(std::size_t index) { m_current = index; }
    const dialects::MillingGCodeCommand* blockAt(int k) override
    {
        const std::size_t index = m_current + static_cast<std::size_t>(k);
        if (k < 1 || index >= m_lines.size())
            return nullptr;
        m_engine.parseInto(m_lines[index], *m_block);
        return m_block.get();
    }
    std::span<const std::string_view> programLines() const override { return m_lines; }
    std::size_t size() const { return m_lines.size(); }
    std::string_view line(std::size_t index) const { return m_lines[index]; }

private:
    MillingInterpreter& m_engine;
    std::vector<std::string_view> m_lines;
    std::unique_ptr<dialects::MillingGCodeCommand> m_block;
    std::size_t m_current = 0;
};

// The tool's radius in its offset, for the compensated contours.
struct Machine : milling::bench::BenchMill {
    Machine()
    {
        tools[0].offsetRadius = 5.0;
        actions.reserve(64);
    }
};

// One run of the program; the number of alarms it raised.
std::size_t runOnce(MillingInterpreter& engine, Program& program, MillingModalState& modal,
                    dialects::MillingGCodeCommand& block)
{
    Machine machine;
    engine.reset();
    modal.reset();
    for (std::size_t line = 0; line < program.size(); ++line) {
        modal.lineIndex = static_cast<int>(line);
        program.setCurrent(line);
        engine.parseInto(program.line(line), block);
        engine.step(block, machine, modal, &program);
        modal.pendingMotions.clear();
    }
    benchmark::DoNotOptimize(machine.position);
    return machine.alarms.size();
}

void runProgram(benchmark::State& bench, EngineDialect dialect, const std::vector<std::string>& text)
{
    core::ScopedLogSink quiet(core::discardLog);
    const std::unique_ptr<MillingInterpreter> engine = createMillingInterpreter(dialect);
    Program program(*engine, text);
    const std::unique_ptr<dialects::MillingGCodeCommand> block = engine->newCommand();
    MillingModalState modal = milling::bench::roomyModalState();
    std::int64_t steps = 0;
    long long allocations = 0;
    int round = 0;
    for (auto _ : bench) {
        const long long before = dorvilex::testing::allocationCount();
        if (runOnce(*engine, program, modal, *block) != 0)
            bench.SkipWithError("the program raised an alarm");
        if (round++ > 0)
            allocations += dorvilex::testing::allocationCount() - before;
        steps += static_cast<std::int64_t>(program.size());
    }
    const double warm = static_cast<double>(steps) - static_cast<double>(program.size());
    bench.counters["allocations_per_step"] = warm > 0 ? static_cast<double>(allocations) / warm : 0.0;
    bench.counters["ns_per_step"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void plainLines(benchmark::State& bench, EngineDialect dialect)
{
    runProgram(bench, dialect, spiral(dialect, 100000));
}

void compensatedContour(benchmark::State& bench, EngineDialect dialect)
{
    runProgram(bench, dialect, starContour(dialect, 10000));
}

BENCHMARK_CAPTURE(plainLines, iso, EngineDialect::fanuc)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainLines, klartext, EngineDialect::heidenhain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainLines, osp, EngineDialect::okuma)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainLines, pal, EngineDialect::pal)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainLines, siemens, EngineDialect::siemens)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compensatedContour, iso, EngineDialect::fanuc)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compensatedContour, klartext, EngineDialect::heidenhain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compensatedContour, siemens, EngineDialect::siemens)->Unit(benchmark::kMillisecond);

}  // namespace
