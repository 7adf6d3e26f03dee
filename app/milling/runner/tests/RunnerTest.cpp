#include "app/milling/runner/tests/RunnerFixture.h"

#include <cmath>

namespace dorvilex::milling {
namespace {

using Runner = testing::RunnerFixture;

TEST_F(Runner, ProgramEndRewindsAndAProgramWithoutItCompletes)
{
    loadAndStart("G90 G0 X10\nM30\n");
    runToRest();
    EXPECT_EQ(runner.state(), cnc::ExecutionState::loaded);
    EXPECT_EQ(runner.cursor(), 0);
    EXPECT_EQ(state.machineStatus().pieceCount(), 1);
    EXPECT_EQ(runner.programEnds(), 1);

    // With no M30, the last line ends the run as completed instead of rewinding. The blank line in
    // the middle must not count as that end.
    loadAndStart("G90 G0 X10\n\nG0 X20\n");
    runToRest();
    EXPECT_EQ(runner.state(), cnc::ExecutionState::completed);
    EXPECT_NEAR(work().x, 20, 1e-9);
    // start() has no effect on a completed run; stop() has to bring it back to loaded first.
    runner.start();
    EXPECT_EQ(runner.state(), cnc::ExecutionState::completed) << "a completed run must be stopped first";
    runner.stop();
    EXPECT_EQ(runner.state(), cnc::ExecutionState::loaded);
    EXPECT_EQ(runner.cursor(), 0);
}

// The last block holds both a move and M30, so the program end has to wait for the queued retract
// to Z50 instead of taking effect when the line is read.
TEST_F(Runner, AnEndBlockThatMovesEndsTheRunWhenItsMoveHasPlayed)
{
    // Both ways the screen and mill-run drive it: animated, and completed at once.
    for (const bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        runner.stop();
        loadAndStart("G90 G0 X10 Y0 Z-2\nG0 Z50. M30\n");
        int ticks = 0;
        bool runningHigher = false;
        while (runner.state() == cnc::ExecutionState::running && ticks++ < 20000) {
            // Finishes the queued move in one go. The clock still has to tick afterwards for the
            // runner to notice and end the run.
            if (!animated && runner.pendingSegmentCount() > 0)
                runner.flushMotion();
            clock.advance(core::Milliseconds(MillingProgramRunner::kTickMs));
            runningHigher
                = runningHigher || (runner.state() == cnc::ExecutionState::running && work().z > 0.0);
        }
        EXPECT_EQ(runner.state(), cnc::ExecutionState::loaded);
        // Expected to be 1 in both passes, so the count does not carry over from the run before.
        EXPECT_EQ(runner.programEnds(), 1);
        EXPECT_EQ(runner.cursor(), 0);
        EXPECT_NEAR(work().z, 50.0, 1e-9) << "the shown tool ends where the block sent it";
        EXPECT_EQ(runner.pendingSegmentCount(), 0u);
        if (animated) {
            EXPECT_TRUE(runningHigher) << "the run lasts while the retract plays";
        }
    }
}

// X400 on top of the G54 offset of 250 asks for machine X 650, which raises OT-X and pauses the
// run.
TEST_F(Runner, TheRefusedBlockStaysTheCurrentLine)
{
    loadAndStart("G90 G0 X0 Y0 Z5\nG0 X400\nM30\n");
    runToRest();
    ASSERT_FALSE(alarms.empty());
    EXPECT_EQ(alarms.front(), "OT-X");
    EXPECT_EQ(runner.state(), cnc::ExecutionState::paused);
    EXPECT_EQ(runner.cursor(), 1) << "the monitor marks the overtravel block, not the M30 after it";
}

TEST_F(Runner, ProgramStopPausesAfterItsLineAndStartResumesThere)
{
    loadAndStart("G90 G0 X5\nM0\nG0 X15\nM30\n");
    runToRest();
    EXPECT_EQ(runner.state(), cnc::ExecutionState::paused);
    // M0 is finished once it has paused, so the cursor already names the line after it. A refused
    // block differs: there the cursor stays on the block itself.
    EXPECT_EQ(runner.cursor(), 2);
    runner.start();
    runToRest();
    EXPECT_EQ(runner.state(), cnc::ExecutionState::loaded);
    EXPECT_NEAR(work().x, 15, 1e-9);
}

// M98 and G65 find their subprogram by number. G65 gives it its arguments
// as the level's locals: an M98 inside keeps them, a G65 inside has its own
// until it returns, and the main program has none.
TEST_F(Runner, SubprogramsAreFoundByNumberAndRepeated)
{
    // A null alarm means the program must end through M30 with an empty call stack. Otherwise the
    // run must pause on alarmLine, a zero-based line index, with the tool at endX and endY in work
    // coordinates, where it stood when the line was refused.
    struct Case {
        const char* name;
        const char* program;
        double endX;
        const char* alarm;
        double endY = 0.0;
        int alarmLine = 1;
    };
    // Under G91 a subprogram's X2 played three times ends at 6. P30100 splits into count 3 and
    // program 0100. P12 must match O0012 and not O0120, so X ends at 4. G65 passes X as #24 and Y
    // as #25; with X left out, #24 is vacant, the X word is dropped and X stays at 1. In the G65
    // inside G65, the inner level moves X to 9, and after its return #24 is the outer 4 again,
    // which Y takes.
    const Case cases[] = {
        {"L repeats", "G90 G0 X0 Y0 Z5\nG91\nM98 P100 L3\nG90\nM30\nO0100\nG0 X2\nM99\n", 6, nullptr},
        {"count in the leading digits", "G90 G0 X0 Y0 Z5\nG91\nM98 P30100\nG90\nM30\nO100\nG0 X2\nM99\n", 6,
         nullptr},
        {"leading zeros compare as numbers",
         "G90 G0 X0 Y0 Z5\nM98 P12\nM30\nO0120\nG0 X9\nM99\nO0012\nG0 X4\nM99\n", 4, nullptr},
        {"nested", "G90 G0 X0 Y0 Z5\nG91\nM98 P1\nG90\nM30\nO1\nM98 P2 L2\nM99\nO2\nG0 X1\nM99\n", 2,
         nullptr},
        {"missing", "G90 G0 X0 Y0 Z5\nM98 P77\nG0 X8\nM30\n", 0, "PS0014"},
        {"G65 arguments", "G90 G0 X0 Y0 Z5\nG65 P1001 X7. Y3.\nM30\nO1001\nG0 X#24 Y#25\nM99\n", 7, nullptr,
         3},
        {"G65 vacant drops the word", "G90 G0 X1 Y0 Z5\nG65 P1 Y2.\nM30\nO1\nG0 X#24 Y#25\nM99\n", 1, nullptr,
         2},
        {"M98 inside G65 keeps the level",
         "G90 G0 X0 Y0 Z5\nG65 P1 X4.\nM30\nO1\nM98 P2\nM99\nO2\nG0 X#24\nM99\n", 4, nullptr},
        {"G65 inside G65 has its own",
         "G90 G0 X0 Y0 Z5\nG65 P1 X4.\nM30\nO1\nG65 P2 X9.\nG0 Y#24\nM99\nO2\nG0 X#24\nM99\n", 9, nullptr, 4},
        {"G65 L repeats with the same arguments",
         "G90 G0 X0 Y0 Z5\nG91\nG65 P1 L3 X2.\nG90\nM30\nO1\nG0 X#24\nM99\n", 6, nullptr},
        {"the main program has no locals", "G90 G0 X0 Y0 Z5\nG65 P1 X4.\nG0 Y#24\nM30\nO1\nM99\n", 0,
         "PS0009", 0, 2},
        {"G65 missing", "G90 G0 X0 Y0 Z5\nG65 P77 X4.\nM30\n", 0, "PS0014"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one runner and one mill, so the alarms of the previous case have to go
        // from both the recorded list and the model before the next start.
        alarms.clear();
        state.machineStatus().clearAlarms();
        runner.stop();
        loadAndStart(c.program);
        // The smaller tick budget bounds a case whose program would never come to rest.
        runToRest(20000);
        EXPECT_NEAR(work().x, c.endX, 1e-9);
        EXPECT_NEAR(work().y, c.endY, 1e-9);
        if (c.alarm) {
            ASSERT_FALSE(alarms.empty());
            EXPECT_EQ(alarms.front(), c.alarm);
            EXPECT_EQ(runner.state(), cnc::ExecutionState::paused);
            EXPECT_EQ(runner.cursor(), c.alarmLine) << "the cursor stays on the refused line";
        } else {
            EXPECT_TRUE(alarms.empty());
            EXPECT_EQ(runner.state(), cnc::ExecutionState::loaded);
            EXPECT_TRUE(runner.callStack().empty());
        }
    }
}

// The main program's call of O1 is level one, O1's call of O2 level two, and so on, which makes
// O8's call of O9 the ninth. The refused call is not pushed, so the stack keeps the permitted
// depth.
TEST_F(Runner, TheNinthCallLevelIsRefused)
{
    std::string program = "M98 P1\nM30\n";
    for (int n = 1; n <= 9; ++n)
        program += "O" + std::to_string(n) + "\nM98 P" + std::to_string(n + 1) + "\nM99\n";
    // Gives O9's call a target too, so no call in the chain can fail for a missing subprogram.
    program += "O10\nM99\n";
    loadAndStart(program);
    runToRest(5000);
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0], "SW0030");
    EXPECT_EQ(runner.callStack().size(), MillingProgramRunner::kMaxCallDepth);
    EXPECT_EQ(runner.state(), cnc::ExecutionState::paused);
}

// M99 with nobody to return to goes back to the first line. The program never rests, so the test
// plays a fixed 40 ticks; more than four executed blocks cannot come from a single pass over two
// lines.
TEST_F(Runner, M99WithoutACallLoopsTheMainProgram)
{
    loadAndStart("G91 G0 X1\nM99\n");
    for (int i = 0; i < 40; ++i)
        clock.advance(core::Milliseconds(16));
    EXPECT_EQ(runner.state(), cnc::ExecutionState::running);
    EXPECT_GT(runner.executedBlocks(), 4);
}

TEST_F(Runner, DwellHoldsTheRunAfterTheMotionBeforeIt)
{
    loadAndStart("G90 G0 X0 Y0 Z5\nG4 P500\nG0 X1\nM30\n");
    // Run up to the dwell: the first move ends, the G4 line is stepped.
    while (runner.cursor() < 2)
        clock.advance(core::Milliseconds(16));
    const std::int64_t dwellStart = clock.monotonicMs();
    while (runner.cursor() < 3)
        clock.advance(core::Milliseconds(16));
    EXPECT_GE(clock.monotonicMs() - dwellStart, 500);
    // The wait may overshoot by up to three ticks because the runner acts only on ticks, but it
    // may not fall short of 500 ms.
    EXPECT_LE(clock.monotonicMs() - dwellStart, 500 + 3 * 16);
}

TEST_F(Runner, ToolChangeWaitsForTheAnimationOrItsFallback)
{
    // Without an animation hook the change is done in the tick after its block.
    loadAndStart("T1 M6\nM30\n");
    // The first tick takes the block and leaves the change pending, and the second completes it.
    clock.advance(core::Milliseconds(16));
    EXPECT_TRUE(runner.awaitingToolChange());
    clock.advance(core::Milliseconds(16));
    EXPECT_FALSE(runner.awaitingToolChange());
    EXPECT_EQ(state.toolManager().activeToolNumber(), 1);
    runToRest();

    std::vector<int> animated;
    // Once an animator is set, the runner hands it the old and new tool numbers and waits for
    // onToolChangeDone() or for the fallback time. This one only records the numbers and reports
    // nothing, so the fallback has to end the change.
    runner.setToolChangeAnimator([&](int from, int to, int) { animated.insert(animated.end(), {from, to}); });
    runner.stop();
    loadAndStart("T2 M6\nG0 X1\nM30\n");
    for (int i = 0; i < 10; ++i)
        clock.advance(core::Milliseconds(16));
    EXPECT_EQ(animated, (std::vector<int>{1, 2}));
    EXPECT_TRUE(runner.toolChangeStarted());
    EXPECT_EQ(runner.cursor(), 1) << "the next line waits for the change";
    clock.advance(core::Milliseconds(MillingProgramRunner::kToolChangeFallbackMs));
    EXPECT_FALSE(runner.awaitingToolChange());
    EXPECT_EQ(state.toolManager().activeToolNumber(), 2);

    // The page's report ends it before the fallback.
    runner.stop();
    loadAndStart("T1 M6\nM30\n");
    // Two ticks are enough to take the block and start the animation. The report then swaps the
    // tool at once, with no further tick.
    clock.advance(core::Milliseconds(32));
    ASSERT_TRUE(runner.toolChangeStarted());
    runner.onToolChangeDone();
    EXPECT_EQ(state.toolManager().activeToolNumber(), 1);
}

TEST_F(Runner, TheLitLineIsTheBlockWhoseMotionPlays)
{
    // Line by line: 0 first tool, 1 spindle, 2 rapid to the start, 3 feed along X,
    // 4 feed along Y, 5 dwell, 6 tool change, 7 retract, 8 end.
    runner.setToolChangeAnimator([](int, int, int) {});
    // The animator set above does nothing, so each tool change stays pending until the loop below
    // reports it done.
    loadAndStart("T1 M6\nS1000 M3\nG90 G0 X0 Y0 Z5\nG1 X20 F600\nG1 Y20\nG4 P500\nT2 M6\nG0 Z20\nM30\n");
    int alongX = 0;
    int alongY = 0;
    int dwelling = 0;
    int changing = 0;
    int changeTicks = 0;
    bool held = false;
    for (int t = 0; t < 20000 && runner.state() != cnc::ExecutionState::loaded; ++t) {
        clock.advance(core::Milliseconds(MillingProgramRunner::kTickMs));
        const Point3 p = work();
        const bool atZ5 = std::abs(p.z - 5) < 1e-9;
        // The tool's position tells which block is playing. The bounds leave out both ends of the
        // move, because at a corner the position fits two blocks.
        if (atZ5 && std::abs(p.y) < 1e-9 && p.x > 1e-6 && p.x < 20 - 1e-6) {
            ++alongX;
            EXPECT_EQ(runner.activeLine(), 3) << "x " << p.x;
            // Done once, halfway along X. The hold lasts 200 ms, and after start() the same feed
            // must go on with its line still lit.
            if (!held && p.x > 10) {
                // A feed hold keeps the interrupted block lit.
                held = true;
                runner.pause();
                clock.advance(core::Milliseconds(200));
                EXPECT_EQ(runner.state(), cnc::ExecutionState::paused);
                EXPECT_EQ(runner.activeLine(), 3);
                runner.start();
            }
        } else if (atZ5 && std::abs(p.x - 20) < 1e-9 && p.y > 1e-6 && p.y < 20 - 1e-6) {
            ++alongY;
            EXPECT_EQ(runner.activeLine(), 4) << "y " << p.y;
        } else if (runner.awaitingToolChange()) {
            EXPECT_EQ(runner.activeLine(), state.toolManager().activeToolNumber() == 1 ? 6 : 0);
            // Holds each change open for 20 ticks so that the lit line is checked repeatedly, then
            // reports it done and starts counting afresh for the next one.
            if (++changeTicks == 20) {
                changeTicks = 0;
                ++changing;
                runner.onToolChangeDone();
            }
        } else if (atZ5 && std::abs(p.x - 20) < 1e-9 && std::abs(p.y - 20) < 1e-9 && runner.cursor() == 6) {
            ++dwelling;
            EXPECT_EQ(runner.activeLine(), 5);
        }
    }
    EXPECT_TRUE(held);
    EXPECT_GT(alongX, 10);
    EXPECT_GT(alongY, 10);
    // 500 ms is about 31 ticks of 16 ms, so 10 leaves ample margin.
    EXPECT_GT(dwelling, 10) << "half a second of dwell";
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(state.toolManager().activeToolNumber(), 2);
    EXPECT_TRUE(alarms.empty());
    EXPECT_EQ(runner.programEnds(), 1);
}

TEST_F(Runner, SingleBlockPausesAfterEachLinesMotion)
{
    runner.setSingleBlock(true);
    loadAndStart("G90 G0 X0 Y0 Z5\nG0 X10\nM30\n");
    runToRest();
    EXPECT_EQ(runner.state(), cnc::ExecutionState::paused);
    EXPECT_EQ(runner.cursor(), 1);
    EXPECT_EQ(runner.pendingSegmentCount(), 0u);
    runner.start();
    runToRest();
    EXPECT_EQ(runner.cursor(), 2);
    EXPECT_NEAR(work().x, 10, 1e-9);
}

// blockAt(1) looks one line ahead of the line being stepped, so it is null for a program that is
// loaded but not started. It is null after an MDI line too, even though the loaded program has
// lines to offer.
TEST_F(Runner, LookAheadSeesTheFollowingLinesButNotInMdi)
{
    ASSERT_TRUE(runner.load("G0 X1\nG1 X2 F100\n\nG1 X3\n"));
    EXPECT_EQ(runner.blockAt(1), nullptr) << "no line is being stepped";
    runner.runMdi("G0 X1");
    EXPECT_EQ(runner.blockAt(1), nullptr);
    EXPECT_EQ(runner.lines().size(), 3u);
    // Index 2 is the third stored line, G1 X3, which stands fourth in the text because of the
    // blank line before it; text lines count from one.
    EXPECT_EQ(runner.textLineOf(2), 4) << "blank lines keep the editor's numbers";
}

// G91 concerns the axes and G96 the spindle, and neither line moves anything. Other changes may
// notify the same listeners, hence lower bounds instead of exact counts.
TEST_F(Runner, TheAxesAndSpindleReadoutsHearOfModeChanges)
{
    int axes = 0, spindle = 0;
    state.axes().addListener([&] { ++axes; });
    state.spindle().addListener([&] { ++spindle; });
    loadAndStart("G91\nG96\nM30\n");
    runToRest();
    EXPECT_GE(axes, 1);
    EXPECT_GE(spindle, 1);
}

// Goes down in steps: pause() ends the run timer but keeps the queued motion, stop() also drops
// the queue and halts the spindle, and reset() discards the program itself, after which start()
// finds nothing to run.
TEST_F(Runner, StopAndResetEndEverything)
{
    // At F100 the tool covers 1.67 mm/s, so the long move is far from over after the ten ticks
    // below.
    loadAndStart("T1 M6\nG90 G1 X100 Y0 Z5 F100\nM30\n");
    // Started on the model directly, since the program has no M3 and stop() must have a turning
    // spindle to halt.
    state.spindle().startCW();
    for (int i = 0; i < 10; ++i)
        clock.advance(core::Milliseconds(16));
    ASSERT_GT(runner.pendingSegmentCount(), 0u);
    runner.pause();
    EXPECT_FALSE(runner.hasRunTimer());
    EXPECT_GT(runner.pendingSegmentCount(), 0u) << "a pause keeps the queue";
    runner.stop();
    EXPECT_EQ(runner.pendingSegmentCount(), 0u);
    EXPECT_FALSE(state.spindle().running());
    EXPECT_EQ(runner.state(), cnc::ExecutionState::loaded);
    runner.reset();
    EXPECT_EQ(runner.state(), cnc::ExecutionState::idle);
    EXPECT_TRUE(runner.lines().empty());
    runner.start();
    EXPECT_EQ(runner.state(), cnc::ExecutionState::idle);
}

// Loading comes before the power goes off, so the refusal concerns start() alone: the program
// stays loaded and the reason is found in the machine status.
TEST_F(Runner, MainPowerOffRefusesStart)
{
    ASSERT_TRUE(runner.load("G0 X1\n"));
    state.setMainPower(false);
    runner.start();
    EXPECT_EQ(runner.state(), cnc::ExecutionState::loaded);
    ASSERT_FALSE(state.machineStatus().alarms().empty());
    EXPECT_EQ(state.machineStatus().alarms().back().code, "SV0420");
}

}  // namespace
}  // namespace dorvilex::milling
