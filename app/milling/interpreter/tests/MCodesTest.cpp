/*
 * Checks M codes for spindle, coolant, stops, tool change and subprogram calls, and the reading of
 * program numbers from header lines. The engine acts on the fake machine directly for spindle and
 * coolant, but leaves tool changes, calls, returns and the program end as requests in the modal
 * state for its caller to carry out. The result of a step tells that caller whether to go on, wait
 * or stop. Where a block also holds a move, the tests check the order of the two as well.
 */
#include "app/milling/interpreter/ProgramNumber.h"
#include "app/milling/interpreter/tests/MillingFixture.h"

#include <gtest/gtest.h>

namespace dorvilex::milling::testing {
namespace {

TEST(MillingMCodes, SpindleWithoutSpeedStartsAt500WithOneWarning)
{
    MillingRun run;
    EXPECT_EQ(run.step("M3"), R::handled);
    EXPECT_EQ(run.machine.speed, 500.0);
    EXPECT_TRUE(run.machine.running && run.machine.clockwise && run.machine.cycleActive);
    // Setting the speed back to 0 recreates the condition for the warning, so the second M3 shows
    // that it is raised only once.
    run.machine.speed = 0.0;
    run.step("M3");
    EXPECT_EQ(run.machine.alarms.size(), 1u);
    EXPECT_EQ(run.machine.alarms[0].messageKey, "fresa.bi_noSpeed");
}

TEST(MillingMCodes, DryRunSkipsSpindleAndCoolantStartsOnly)
{
    MillingRun run;
    run.modal.dryRun = true;
    EXPECT_EQ(run.step("M3 M8"), R::handled);
    EXPECT_FALSE(run.machine.running || run.machine.external);
    EXPECT_EQ(run.machine.speed, 0.0);
    EXPECT_TRUE(run.machine.alarms.empty());
    // Stopping still works in dry run, so a spindle or coolant that was already on does not stay
    // on.
    run.machine.running = true;
    run.machine.external = true;
    run.step("M5 M9");
    EXPECT_FALSE(run.machine.running || run.machine.external);
}

TEST(MillingMCodes, StopsAndProgramEnd)
{
    MillingRun run;
    run.machine.cycleActive = true;
    EXPECT_EQ(run.step("M1"), R::continue_);
    EXPECT_TRUE(run.machine.cycleActive);
    // M1 depends on this switch: with it off the block passes without effect, with it on the step
    // stops and the cycle is no longer active.
    run.modal.optionalStop = true;
    EXPECT_EQ(run.step("M1"), R::shouldStop);
    EXPECT_FALSE(run.machine.cycleActive);

    MillingRun end;
    end.machine.pieces = 4;
    end.step("S1000 M3 M8 F300");
    EXPECT_EQ(end.step("M30"), R::shouldStop);
    EXPECT_TRUE(end.modal.programEnd);
    EXPECT_EQ(end.machine.pieces, 5);
    EXPECT_FALSE(end.machine.running || end.machine.external || end.machine.mist);
    EXPECT_EQ(end.machine.speed, 0.0);
    EXPECT_EQ(end.machine.feed, 0.0);
    EXPECT_EQ(end.step("M50"), R::continue_);
}

TEST(MillingMCodes, TheProgramEndComesAfterTheMotionOfItsBlock)
{
    // FANUC and LinuxCNC retract first, then end: G0 Z50 M30 ends at work Z50.
    struct Case {
        const char* line;
        double z;
    };
    const Case cases[] = {{"G0 Z50. M30", 50.0}, {"M30 G0 Z40", 40.0}, {"G1 Z20 F300 M2", 20.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MillingRun run;
        // Starting below work Z 0 makes the move in the tested block a real retract. The second
        // case puts M30 before G0, so the order of words in the block must not matter.
        run.step("G90 G0 Z-2");
        EXPECT_EQ(run.step(c.line), R::shouldStop);
        EXPECT_TRUE(run.modal.programEnd);
        EXPECT_TRUE(near(run.work().z, c.z));
        EXPECT_FALSE(run.takePieces().empty()) << "the move is left for the runner to play";
        EXPECT_EQ(run.machine.pieces, 1);
    }
    // A move the machine refuses stops the block without ending the program.
    MillingRun refused;
    // X9000 lies far outside the travel. Were the program end handled regardless, a piece would be
    // counted for a part that was never finished.
    EXPECT_EQ(refused.step("G90 G0 X9000 M30"), R::shouldStop);
    EXPECT_FALSE(refused.modal.programEnd);
    EXPECT_EQ(refused.machine.pieces, 0);
}

TEST(MillingMCodes, ToolChangeRaisesZAndLeavesTheRequest)
{
    MillingRun same;
    EXPECT_EQ(same.step("M6"), R::handled);
    EXPECT_TRUE(same.modal.pendingMotions.empty());

    MillingRun change;
    change.machine.withTool(2, 12.0, false);
    // R::waiting tells the caller that a tool change is pending. The spindle still holds tool 1
    // after the step, because the engine only files the request.
    EXPECT_EQ(change.step("T2 M6 G0 X10"), R::waiting);
    ASSERT_TRUE(change.modal.toolChangeRequest);
    EXPECT_EQ(change.modal.toolChangeRequest->fromTool, 1);
    EXPECT_EQ(change.modal.toolChangeRequest->toTool, 2);
    // Z up to the tool-change height first (rapid pieces, none cutting), then the block's move.
    const auto pieces = change.takePieces();
    ASSERT_FALSE(pieces.empty());
    // Counts the leading pieces that climb while X stays at machine 100. A sideways move before
    // the rise was complete would end the count below 300, and the assertion that follows keeps
    // rise - 1 from wrapping around at 0.
    std::size_t rise = 0;
    while (rise < pieces.size() && pieces[rise].x == 100.0 && pieces[rise].z > pieces[rise].startZ)
        ++rise;
    ASSERT_GT(rise, 0u);
    EXPECT_EQ(pieces[rise - 1].z, 300.0);
    EXPECT_EQ(pieces[rise - 1].type, MillingToolPathType::rapid);
    EXPECT_TRUE(near(change.machine.position.x, 110.0));
    EXPECT_EQ(change.machine.position.z, 300.0);
    EXPECT_EQ(change.machine.spindleTool, 1);
    EXPECT_TRUE(change.machine.alarms.empty());

    MillingRun empty;
    EXPECT_EQ(empty.step("T0 M6"), R::waiting);
    EXPECT_TRUE(empty.machine.alarms.empty());
    // Tool 7 is not in the table: that brings a warning but still a request, whereas T0 is
    // accepted without any alarm.
    MillingRun undefined;
    EXPECT_EQ(undefined.step("T7 M6"), R::waiting);
    EXPECT_EQ(undefined.machine.alarm("WARN")->messageKey, "fresa.bi_toolUndefined");
}

TEST(MillingMCodes, SubprogramCallsCarryNumbersAndRepeats)
{
    struct Case {
        const char* line;
        std::optional<int> call;
        int repeats;
    };
    // Decimals are cut off, so P1000.7 calls 1000. P30100 splits into 30100 / 10000 = 3 repeats
    // and the remainder 100 as the program; an L word overrides the repeats packed into P. M98
    // without P is handled but requests no call.
    const Case cases[] = {
        {"M98 P1000.7", 1000, 1},
        {"M98 P100 L3", 100, 3},
        // FANUC's short form: the repeat count before the last four digits.
        {"M98 P30100", 100, 3},
        {"M98 P12340100", 100, 1234},
        {"M98 P30100 L2", 100, 2},
        {"M98", std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MillingRun run;
        EXPECT_EQ(run.step(c.line), R::handled);
        EXPECT_EQ(run.modal.subprogramCall, c.call);
        EXPECT_EQ(run.modal.subprogramRepeats, c.repeats);
    }
    // A repeat count of 10000 is refused as a whole: the block stops and no call is left for the
    // caller to pick up.
    MillingRun tooMany;
    EXPECT_EQ(tooMany.step("M98 P100 L10000"), R::shouldStop);
    EXPECT_TRUE(tooMany.machine.hasAlarm("PS0009"));
    EXPECT_FALSE(tooMany.modal.subprogramCall);

    MillingRun back;
    EXPECT_EQ(back.step("M99"), R::handled);
    EXPECT_TRUE(back.modal.subprogramReturn);
}

TEST(ProgramNumber, HeadersAreReadAsNumbers)
{
    // Leading zeros and spaces, a lower-case o, a colon in place of O and a trailing comment are
    // accepted. Nine digits are refused although their value is only 100, and so is a number
    // followed directly by another word.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"O0100", 100},           {"O100 (POCKET)", 100},       {"  o0100", 100},
        {":0100", 100},           {"O000000100", std::nullopt}, {"O1X5", std::nullopt},
        {"G0 X10", std::nullopt}, {"%", std::nullopt},          {"O", std::nullopt},
    };
    for (const auto& [line, number] : cases)
        EXPECT_EQ(programNumberOf(line), number) << line;
    // M98 P100 finds O0100: both sides are numbers.
    MillingRun run;
    run.step("M98 P100");
    EXPECT_EQ(run.modal.subprogramCall, programNumberOf("O0100"));
}

}  // namespace
}  // namespace dorvilex::milling::testing
