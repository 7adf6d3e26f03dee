/*
 * Feeds single G-code lines to the interpreter and checks the step result it returns and what it
 * changes on the machine. A move comes back only as a target; the test applies it, and the next
 * line then starts from the new position. Modes and offsets persist between lines in the modal
 * state, while heater, fan and tool commands reach the machine directly.
 */
#include "app/printer/machine/MarlinInterpreter.h"
#include "app/printer/machine/PrinterMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvilex::printer {
namespace {

// The order of the members matters: the machine needs the scheduler, and the interpreter needs the
// machine and the modal state, when they are constructed.
struct Bench {
    core::ManualScheduler scheduler;
    PrinterMachine machine{scheduler};
    MarlinModalState modal;
    MarlinInterpreter interpreter{machine, modal};

    MarlinStepResult run(const char* line) { return interpreter.execute(parseMarlinLine(line)); }
    // Runs the lines, applying each move at once, and gives the last result.
    MarlinStepResult runAll(const std::vector<const char*>& lines)
    {
        MarlinStepResult last;
        for (const char* line : lines) {
            last = run(line);
            if (last.move)
                machine.setPosition(last.move->x, last.move->y, last.move->z), machine.setE(last.move->e);
        }
        return last;
    }
};

// The expected values describe the move of the last line only; the lines before it set up position
// and modes.
struct MoveCase {
    std::vector<const char*> lines;
    double x, y, z, e, feed;
};

class InterpreterMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(InterpreterMoves, TargetTheHandWorkedPoint)
{
    Bench b;
    const MarlinStepResult r = b.runAll(GetParam().lines);
    // Stops here when the last line gave no move, since the checks below dereference it.
    ASSERT_TRUE(r.move);
    EXPECT_DOUBLE_EQ(r.move->x, GetParam().x);
    EXPECT_DOUBLE_EQ(r.move->y, GetParam().y);
    EXPECT_DOUBLE_EQ(r.move->z, GetParam().z);
    EXPECT_DOUBLE_EQ(r.move->e, GetParam().e);
    EXPECT_DOUBLE_EQ(r.move->feed, GetParam().feed);
}

// G92 X0 at X100 makes an offset of -100, so X10 targets 110. Under G20 both lengths and feed
// scale by 25.4. E follows G91 until M82 or M83 sets its own mode, so after M82 E2 targets 2
// despite G91. G0 reports 12000 whatever its F, yet that F is kept for the next G1. A line with
// bare axis words moves too.
INSTANTIATE_TEST_SUITE_P(Table, InterpreterMoves,
                         ::testing::Values(MoveCase{{"G1 X5", "G91", "G1 X10"}, 15, 0, 0, 0, 1500},
                                           MoveCase{{"G1 X100", "G92 X0", "G1 X10"}, 110, 0, 0, 0, 1500},
                                           MoveCase{{"G20", "G1 X1 F10"}, 25.4, 0, 0, 0, 254},
                                           MoveCase{{"G1 E5", "M83", "G1 E2"}, 0, 0, 0, 7, 1500},
                                           MoveCase{{"G1 E5", "M82", "G91", "G1 E2"}, 0, 0, 0, 2, 1500},
                                           MoveCase{{"G91", "G1 E5", "G1 E2"}, 0, 0, 0, 7, 1500},
                                           MoveCase{{"G0 X10 F600"}, 10, 0, 0, 0, 12000},
                                           MoveCase{{"G0 X10 F600", "G1 Y1"}, 10, 1, 0, 0, 600},
                                           MoveCase{{"X3 Y4"}, 3, 4, 0, 0, 1500}));

TEST(Interpreter, ToolErrorsAndNotices)
{
    Bench b;
    const auto t2 = b.run("T2");
    EXPECT_EQ(t2.error, "T2: estrusore inesistente (T0/T1)");
    EXPECT_EQ(b.machine.activeTool(), 0);
    b.run("T1");
    EXPECT_EQ(b.machine.activeTool(), 1);
    // Only a move of an axis warns about missing homing; extruding alone does not.
    EXPECT_EQ(b.run("G1 X1").message, "movimento senza home: assi non azzerati");
    EXPECT_FALSE(b.run("G1 E1").message);
    EXPECT_EQ(b.run("G5").message, "G5 non gestito: ignorato");
    EXPECT_EQ(b.run("M999").message, "M999 non gestito: ignorato");
    EXPECT_FALSE(b.run("M84").message);
    EXPECT_EQ(b.run("G29").message, "G29 livellamento piatto: ignorato (piatto perfetto)");
    // P counts milliseconds and S seconds, and the two add up: 500 + 1000.
    EXPECT_EQ(b.run("G4 P500 S1").dwellMs, 1500);
    EXPECT_TRUE(b.run("M30").endProgram);
    EXPECT_TRUE(b.run("M25").pause);
    EXPECT_EQ(b.run("M600").message, "M600 cambio filamento: ciclo in pausa");
}

TEST(Interpreter, HeatersFanAndTheToolAnM109Names)
{
    Bench b;
    b.run("M106");
    EXPECT_DOUBLE_EQ(b.machine.fanPercent(), 100.0);
    b.run("M106 S128");
    // S runs from 0 to 255, so 128 gives 128 / 255, or 50.196 percent.
    EXPECT_NEAR(b.machine.fanPercent(), 50.196, 1e-3);
    b.run("M104 S400");
    EXPECT_DOUBLE_EQ(b.machine.nozzleTarget(0), 300.0);
    b.run("M140 S200");
    EXPECT_DOUBLE_EQ(b.machine.bedTarget(), 120.0);
    // T on M109 picks the heater to set and to wait for without changing the active tool. Without
    // T, the M109 further down falls back to the active tool 0.
    const auto wait = b.run("M109 T1 S210");
    EXPECT_TRUE(wait.waitNozzle);
    EXPECT_EQ(wait.waitNozzleIndex, 1);
    EXPECT_DOUBLE_EQ(b.machine.nozzleTarget(1), 210.0);
    EXPECT_EQ(b.machine.activeTool(), 0);
    EXPECT_EQ(b.run("M109 R180").waitNozzleIndex, 0);
    EXPECT_DOUBLE_EQ(b.machine.nozzleTarget(0), 180.0);
    // Power off clears the targets, and the commands that follow must not set them again.
    b.machine.setPowerOn(false);
    b.run("M104 S100");
    b.run("M140 S50");
    EXPECT_DOUBLE_EQ(b.machine.nozzleTarget(0), 0.0);
    EXPECT_DOUBLE_EQ(b.machine.bedTarget(), 0.0);
}

TEST(Interpreter, G92AloneResetsOffsetsAndE)
{
    Bench b;
    b.runAll({"G1 X50 E3", "G92 X0 E1"});
    // The offset is the stated coordinate minus the machine's: 0 - 50. E gets no offset; the
    // machine's own value is overwritten.
    EXPECT_DOUBLE_EQ(b.modal.offsetX, -50.0);
    EXPECT_DOUBLE_EQ(b.machine.e(), 1.0);
    b.run("G92");
    EXPECT_DOUBLE_EQ(b.modal.offsetX, 0.0);
    EXPECT_DOUBLE_EQ(b.machine.e(), 0.0);
}

}  // namespace
}  // namespace dorvilex::printer
