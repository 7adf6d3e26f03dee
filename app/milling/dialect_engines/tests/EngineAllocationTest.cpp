// Counts heap allocations to show that a milling dialect engine runs plain
// motion lines without allocating once its buffers are warm: the tokenized
// blocks (from the per-load cache), the ISO lines and the parsed ISO command
// are reused line after line. Own executable: the counter replaces the
// global operator new.
#include "app/core/base/Log.h"
#include "app/milling/dialect_engines/CreateMillingInterpreter.h"
#include "app/milling/dialect_engines/tests/DialectRunFixture.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dorvilex::milling {
namespace {

using cnc::EngineDialect;

struct Case {
    EngineDialect dialect;
    const char* program;
    std::size_t firstMotionLine;  // past the lines that only set the engine up
};

// A contour per dialect with straights, arcs both ways, feeds and cutter
// compensation, as the engines' benchmarks run it.
const Case kCases[] = {
    {EngineDialect::heidenhain,
     "TOOL CALL 1 Z\nL X+0 Y+0 Z-2 R0 F500\nL X+40 Y+0 RL F600\nCR X+50 Y+10 R+10 DR+\nL Y+40\n"
     "CR X+40 Y+50 R+10 DR+\nL X+0\nL Y+0\nL X-10 Y-10 R0",
     1},
    {EngineDialect::siemens,
     "G1 X0 Y0 Z-2 F500\nG41 G1 X40 Y0 F600\nG3 X50 Y10 CR=10\nG1 Y40\nG3 X40 Y50 CR=10\nG1 X0\nG1 Y0\n"
     "G40 G1 X-10 Y-10",
     0},
    {EngineDialect::okuma,
     "G01 X0 Y0 Z-2 F500\nG41 G01 X40 Y0 F600\nG03 X50 Y10 R10\nG01 Y40\nG03 X40 Y50 R10\nG01 X0\nG01 Y0\n"
     "G40 G01 X-10 Y-10",
     0},
    {EngineDialect::pal,
     "G1 XA0 YA0 ZA-2 F500\nG41 G1 XA40 YA0 F600\nG3 XA50 YA10 R10\nG1 YA40\nG3 XA40 YA50 R10\nG1 XA0\nG1 "
     "YA0\n"
     "G40 G1 XA-10 YA-10",
     0},
};

TEST(MillingDialectAllocation, PlainMotionLinesAllocateNothingOnceWarm)
{
    core::ScopedLogSink quiet(core::discardLog);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.program);
        testing::DialectRun run(c.dialect);
        run.machine.tools[0].offsetRadius = 5.0;
        run.machine.actions.reserve(64);
        run.modal.pendingMotions.reserve(20000);
        std::vector<std::string_view> lines;
        std::string_view rest = c.program;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            lines.push_back(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
        testing::ProgramLookAhead lookAhead(*run.engine, lines);
        const std::unique_ptr<dialects::MillingGCodeCommand> block = run.engine->newCommand();
        run.engine->reset();
        long long warming = 0;
        for (int pass = 0; pass < 3; ++pass) {
            for (std::size_t i = 0; i < lines.size(); ++i) {
                run.modal.lineIndex = static_cast<int>(i);
                lookAhead.setCurrent(static_cast<int>(i));
                const long long count = dorvilex::testing::allocationsDuring([&] {
                    run.engine->parseInto(lines[i], *block);
                    run.engine->step(*block, run.machine, run.modal, &lookAhead);
                });
                if (pass == 0) {
                    warming += count;
                } else if (pass == 2 && i >= c.firstMotionLine) {
                    EXPECT_EQ(count, 0) << lines[i];
                }
                run.modal.pendingMotions.clear();
            }
        }
        EXPECT_TRUE(run.machine.alarms.empty()) << run.errorText();
        // The counter sees the buffers being made, or the bound proves nothing.
        EXPECT_GT(warming, 0);
    }
}

}  // namespace
}  // namespace dorvilex::milling
