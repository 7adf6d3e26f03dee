// The ISO milling engine's step: a 100,000-line spiral of G1 parsed and
// stepped line by line as the runner does (moves at once, the pieces taken
// after every block), and a 10,000-move G41 contour whose every move looks
// ahead for its corner.
#include "app/core/base/Log.h"
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/milling/interpreter/MillingVexmorInterpreter.h"
#include "bench/milling/BenchMill.h"
#include "tests/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace dorvilex;
using namespace dorvilex::milling;

// Three decimals put each end point on a 0.001 mm grid, so 50.12345 is written as X50.123. The
// parser sees only this rounded text.
std::string move(double x, double y)
{
    char text[64];
    std::snprintf(text, sizeof text, "G1 X%.3f Y%.3f", x, y);
    return text;
}

// An Archimedean spiral about (50, 40), radius 1 to 35 mm, 0.05 rad a line.
std::vector<std::string> spiral(int lines)
{
    // The three setup blocks count towards `lines`: a spiral of 100,000 has 99,997 moves, and its
    // last radius is 1 + 34 × 0.99996, just short of 35 mm. The first move, k = 0, goes to X51
    // Y40, where the G0 already stands, so it has no length.
    std::vector<std::string> program{"G21 G17 G90 G40 G49 G80", "G0 X51 Y40 Z2", "G1 Z-1 F1200"};
    for (int k = 0; static_cast<int>(program.size()) < lines; ++k) {
        const double radius = 1.0 + 34.0 * k / lines;
        const double angle = 0.05 * k;
        program.push_back(move(50.0 + radius * std::cos(angle), 40.0 + radius * std::sin(angle)));
    }
    return program;
}

// A 100-point star round (50, 40) a hundred times over: corners alternate
// inside and outside, so each move needs its intersection or its corner arc.
std::vector<std::string> starContour(int moves)
{
    // The G41 approach ends at X80 Y40, the star's point at angle 0 with radius 30, so the contour
    // starts on its own outline.
    std::vector<std::string> program{"G0 X85 Y40 Z2", "G1 Z-1 F800", "G41 D1 G1 X80 Y40"};
    for (int k = 1; k <= moves; ++k) {
        // Taking k modulo 100 gives each lap exactly the same angles. As 100 is even, the 30 and
        // 26 mm radii also keep alternating across the lap's end: k = 99 lies at 26, k = 100 at
        // 30.
        const double angle = 2.0 * 3.141592653589793 * (k % 100) / 100.0;
        const double radius = (k % 2 == 0) ? 30.0 : 26.0;
        program.push_back(move(50.0 + radius * std::cos(angle), 40.0 + radius * std::sin(angle)));
    }
    program.push_back("G40 G0 X85 Y40");
    return program;
}

// The runner's view of its parsed lines: blocks handed out, never copied.
class ParsedLookAhead : public BlockLookAhead {
public:
    // Only a reference is kept, so the vector must outlive this object, and resizing it would
    // invalidate the pointers handed out.
    explicit ParsedLookAhead(const std::vector<dialects::MillingGCodeCommand>& blocks) : m_blocks(blocks) {}
    void setCurrent(std::size_t index) { m_current = index; }
    const dialects::MillingGCodeCommand* blockAt(int k) override
    {
        // k counts from the current block, with 0 the block itself. Past the last block the result
        // is null, which ends the look-ahead.
        const std::size_t index = m_current + static_cast<std::size_t>(k);
        return index < m_blocks.size() ? &m_blocks[index] : nullptr;
    }

private:
    const std::vector<dialects::MillingGCodeCommand>& m_blocks;
    std::size_t m_current = 0;
};

using Machine = milling::bench::BenchMill;

void millingSpiralParseAndStep(benchmark::State& bench)
{
    const std::vector<std::string> program = spiral(100000);
    core::ScopedLogSink quiet(core::discardLog);
    std::int64_t blocks = 0;
    std::int64_t pieces = 0;
    long long allocations = 0;
    int round = 0;
    // Block and modal state live outside the timed loop so that storage grown in one pass can
    // serve the next.
    dialects::MillingGCodeCommand block;
    MillingModalState modal = milling::bench::roomyModalState();
    for (auto _ : bench) {
        Machine machine;
        MillingVexmorInterpreter engine;
        modal.reset();
        const long long before = dorvilex::testing::allocationCount();
        for (std::size_t line = 0; line < program.size(); ++line) {
            modal.lineIndex = static_cast<int>(line);
            engine.parseInto(program[line], block);
            engine.step(block, machine, modal, nullptr);
            // The pieces are counted before the clear, which empties the list but keeps its
            // reserved room for the next block.
            pieces += static_cast<std::int64_t>(modal.pendingMotions.size());
            modal.pendingMotions.clear();
        }
        // The first pass is left out because it may still grow the reused buffers.
        if (round++ > 0)
            allocations += dorvilex::testing::allocationCount() - before;
        blocks += static_cast<std::int64_t>(program.size());
        benchmark::DoNotOptimize(machine.position);
    }
    // Three passes of 100,000 blocks leave 200,000 warm ones. After a single pass there are none,
    // and the counter reads 0 without having measured anything.
    const double warm = static_cast<double>(blocks) - static_cast<double>(program.size());
    bench.counters["allocations_per_block"] = warm > 0 ? static_cast<double>(allocations) / warm : 0.0;
    bench.counters["pieces_per_block"] = static_cast<double>(pieces) / static_cast<double>(blocks);
    bench.counters["blocks_per_second"]
        = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
    // The inverted rate is seconds per block, which the console prints with an SI suffix: 250n
    // means 250 ns.
    bench.counters["ns_per_block"] = benchmark::Counter(
        static_cast<double>(blocks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(millingSpiralParseAndStep)->Unit(benchmark::kMillisecond);

void millingCompensationLookAhead(benchmark::State& bench)
{
    const std::vector<std::string> text = starContour(10000);
    // Parsed before the loop, so that only stepping is timed.
    std::vector<dialects::MillingGCodeCommand> blocks(text.size());
    for (std::size_t index = 0; index < text.size(); ++index)
        dialects::parseMillingBlock(text[index], blocks[index]);
    core::ScopedLogSink quiet(core::discardLog);
    ParsedLookAhead lookAhead(blocks);
    std::int64_t steps = 0;
    MillingModalState modal = milling::bench::roomyModalState();
    for (auto _ : bench) {
        Machine machine;
        MillingVexmorInterpreter engine;
        modal.reset();
        for (std::size_t line = 0; line < blocks.size(); ++line) {
            // Must come before the step, since the engine's look-ahead counts from this index.
            lookAhead.setCurrent(line);
            engine.step(blocks[line], machine, modal, &lookAhead);
            modal.pendingMotions.clear();
        }
        steps += static_cast<std::int64_t>(blocks.size());
        // The machine is new in each pass, so an alarm found here was raised by this pass.
        if (!machine.alarms.empty())
            bench.SkipWithError("the contour raised an alarm");
        benchmark::DoNotOptimize(machine.position);
    }
    bench.counters["ns_per_step"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(millingCompensationLookAhead)->Unit(benchmark::kMillisecond);

}  // namespace
