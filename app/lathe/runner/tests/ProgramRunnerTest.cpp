#include "app/lathe/runner/tests/RunnerFixture.h"

#include <algorithm>
#include <chrono>
#include <numbers>
#include <stdexcept>

#include "app/dialects/iso/IsoBlockParser.h"
#include "app/lathe/dialect_engines/CreateLatheInterpreter.h"
#include "app/lathe/interpreter/LatheInterpreter.h"
#include "app/lathe/interpreter/LatheMachine.h"
#include "app/lathe/runner/MoveTiming.h"

namespace dorvilex::lathe::testing {
namespace {

TEST_F(RunnerTest, RapidIsAnimatedInTicksOfItsLength)
{
    load({"G0 W-64", "M30"});
    runner.start();
    EXPECT_EQ(runner.state(), ExecutionState::running);
    scheduler.advance(core::Milliseconds(1000));  // first step
    ASSERT_TRUE(runner.animating(1));
    EXPECT_EQ(runner.moveTicks(1), 10);
    EXPECT_FALSE(runner.hasStepTimer());
    runUntilStopped();
    EXPECT_EQ(runner.state(), ExecutionState::completed);
    EXPECT_DOUBLE_EQ(carriage1().z, -891.0 - 64.0);
}

// The operator reads the lit line against the moving axes: while a block's
// move plays, the lit line is that block, not the next one the cursor is on.
TEST_F(RunnerTest, TheLitLineIsTheBlockWhoseMovePlays)
{
    load({"G0 W-64", "G0 U-20", "G0 W30", "M30"});
    runner.start();
    Point3 last = carriage1();
    int ticksSeen[3] = {0, 0, 0};
    for (int i = 0; i < 400 && runner.state() == ExecutionState::running; ++i) {
        scheduler.advance(core::Milliseconds(20));
        const Point3 now = carriage1();
        // By hand: the first block lowers Z, the second X, the third raises Z.
        int moving = -1;
        if (now.z < last.z - 1e-9 && now.x == last.x)
            moving = 0;
        else if (now.x < last.x - 1e-9 && now.z == last.z)
            moving = 1;
        else if (now.z > last.z + 1e-9 && now.x == last.x)
            moving = 2;
        if (moving >= 0 && runner.animating(1)) {
            EXPECT_EQ(runner.activeLine(1), moving)
                << "tick " << i << ", cursor " << runner.cursor(1).value_or(-1);
            ++ticksSeen[moving];
        }
        last = now;
    }
    EXPECT_EQ(runner.state(), ExecutionState::completed);
    for (int n : ticksSeen)
        EXPECT_GE(n, 2);
    // Between blocks and after the end, the cursor's answer.
    EXPECT_EQ(runner.activeLine(1), runner.cursor(1));
}

TEST_F(RunnerTest, MoveOfAThousandthOrLessIsAppliedAtOnce)
{
    load({"G0 W-0.0005", "G0 W-0.002", "M30"});
    runner.start();
    scheduler.advance(core::Milliseconds(1000));
    EXPECT_FALSE(runner.isAnimating());
    EXPECT_NEAR(carriage1().z, -891.0005, 1e-9);
    EXPECT_TRUE(runner.hasStepTimer());
    scheduler.advance(core::Milliseconds(1000));
    ASSERT_TRUE(runner.animating(1));
    EXPECT_EQ(runner.moveTicks(1), kMinMoveTicks);
    runUntilStopped();
    EXPECT_EQ(runner.state(), ExecutionState::completed);
    EXPECT_NEAR(carriage1().z, -891.0025, 1e-9);
}

TEST_F(RunnerTest, ChannelTwoWaitsForChannelOnesConsent)
{
    load({"G0 W-10", "G0 W-10", "M97 P1", "M30"}, {"G0 U-20", "M30"});
    runner.start();
    EXPECT_TRUE(logged("🔄 Canale 2: in attesa consenso da CAN1 (M97 P1)"));
    // Two rapid blocks of channel 1: channel 2 must not move meanwhile.
    scheduler.advance(core::Milliseconds(2500));
    EXPECT_EQ(state.toolPosition(2), (Point3{230, 0, 138}));
    EXPECT_EQ(runner.cursor(2), 0);
    const auto wallStart = std::chrono::steady_clock::now();
    runUntilStopped();
    EXPECT_LT(std::chrono::steady_clock::now() - wallStart, std::chrono::seconds(1));
    EXPECT_EQ(runner.state(), ExecutionState::completed);
    EXPECT_EQ(state.toolPosition(2), (Point3{220, 0, 138}));
    EXPECT_DOUBLE_EQ(carriage1().z, -891.0 - 20.0);
}

TEST_F(RunnerTest, SignalSentBeforeTheWaitIsConsumedWithoutWaiting)
{
    runToTheEnd({"M97 P1", "M97 P5", "M30"}, {"M96 P5", "M30"});
    EXPECT_TRUE(logged("📤 Canale 1: M97 P5 - Segnale 5 inviato"));
    EXPECT_TRUE(logged("✅ Canale 2: Segnale 5 gia presente, proseguo"));
}

// A P word past the int range is held to it, as every whole-number word is:
// converting it unchecked was undefined behaviour.
TEST_F(RunnerTest, SignalNumbersPastTheIntRangeAreHeldToIt)
{
    runToTheEnd({"M97 P1", "M97 P9999999999", "M30"}, {"M96 P99999999999", "M30"});
    EXPECT_TRUE(logged("📤 Canale 1: M97 P2147483647 - Segnale 2147483647 inviato"));
    EXPECT_TRUE(logged("✅ Canale 2: Segnale 2147483647 gia presente, proseguo"));
}

TEST_F(RunnerTest, ChannelReleasedByALaterSignal)
{
    runToTheEnd({"M97 P1", "G0 W-5", "M97 P2", "M30"}, {"M96 P2", "G0 U-10", "M30"});
    EXPECT_TRUE(logged("⏳ Canale 2: M96 P2 - Attendo segnale 2"));
    EXPECT_TRUE(logged("🔄 Canale 2: Segnale ricevuto, proseguo"));
    EXPECT_DOUBLE_EQ(state.toolPosition(2).x, 225.0);
}

TEST_F(RunnerTest, SingleChannelIgnoresWaits)
{
    load({}, {"M96 P3", "G0 W5", "M30"});
    runner.start();
    EXPECT_TRUE(logged("🔄 Canale 2: parte libero (CAN1 vuoto, niente consenso)"));
    runUntilStopped();
    EXPECT_EQ(runner.state(), ExecutionState::completed);
    EXPECT_TRUE(
        logged("⚠️ Canale 2: M96 P3 ignorato — l'altro canale non ha programma (modo singolo canale)"));
}

TEST_F(RunnerTest, UnansweredWaitKeepsRunningUntilTheOperatorStops)
{
    load({"M96 P7", "M30"}, {"M30"});
    runner.start();
    EXPECT_EQ(runUntilStopped(30000), 30000);
    EXPECT_EQ(runner.state(), ExecutionState::running);
    EXPECT_TRUE(runner.waiting(1));
    runner.pause();
    EXPECT_EQ(runner.state(), ExecutionState::paused);
    EXPECT_FALSE(runner.hasStepTimer());
}

// RESET rewinds the programs: a wait, a signal or an open call of the run
// that was stopped must not carry over into the next start, where channel 1
// would still wait for the old signal and channel 2 for channel 1.
TEST_F(RunnerTest, RewindStartsWithoutTheStoppedRunsWaitsSignalsAndCalls)
{
    load({"M97 P1", "M98 P10", "M30", "O10", "M96 P2", "M99"}, {"(A)", "(B)", "(C)", "M97 P2", "M30"});
    runner.start();
    scheduler.advance(core::Milliseconds(3500));
    ASSERT_TRUE(runner.waiting(1));  // inside O10
    ASSERT_EQ(runner.callStack(1).size(), 1u);
    EXPECT_FALSE(runner.resetOrPause());
    EXPECT_TRUE(runner.resetOrPause());
    EXPECT_FALSE(runner.waiting(1));
    EXPECT_FALSE(runner.waiting(2));
    EXPECT_TRUE(runner.callStack(1).empty());

    runner.start();
    runUntilStopped(60000);
    EXPECT_EQ(runner.state(), ExecutionState::completed);
    EXPECT_TRUE(runner.callStack(1).empty());
    EXPECT_TRUE(state.status.alarms().empty());
}

TEST_F(RunnerTest, SubprogramRunsItsRepeatCountThenReturns)
{
    runToTheEnd({"M98 P1234 L3", "M30", "O1234", "G0 W-1", "M99"});
    EXPECT_DOUBLE_EQ(carriage1().z, -891.0 - 3.0);
    EXPECT_TRUE(runner.callStack(1).empty());
    EXPECT_TRUE(state.status.alarms().empty());
}

TEST_F(RunnerTest, EachChannelReturnsOnlyFromItsOwnCalls)
{
    // Channel 2's stray M99 runs while channel 1 is inside O100: it must not
    // take channel 1's frame.
    runToTheEnd({"M97 P1", "M98 P100", "M30", "O100", "G0 W-1", "G0 W-1", "M99"}, {"M99", "G0 U-4", "M30"});
    EXPECT_DOUBLE_EQ(carriage1().z, -891.0 - 2.0);
    EXPECT_DOUBLE_EQ(state.toolPosition(2).x, 228.0);
    EXPECT_TRUE(runner.callStack(1).empty());
    EXPECT_TRUE(state.status.alarms().empty());
}

TEST_F(RunnerTest, NestingDeeperThanTenCallsIsRefused)
{
    load({"O1", "M98 P1", "M30"});
    runner.start();
    runUntilStopped();
    EXPECT_EQ(runner.state(), ExecutionState::paused);
    EXPECT_EQ(runner.callStack(1).size(), ProgramRunner::kMaxCallDepth);
    ASSERT_EQ(alarmCodes(), (std::vector<AlarmCode>{AlarmCode::subprogramStackOverflow}));
    EXPECT_EQ(state.status.alarms()[0].message, LatheText{}("lathe.al_m98Overflow", {{"depth", "11"}}));
    EXPECT_EQ(state.status.alarms()[0].line, 2);
}

TEST_F(RunnerTest, MissingSubprogramIsReportedWithTheLoadedLines)
{
    load({"G0 W-1", "M98 P999", "M30"});
    runner.start();
    runUntilStopped();
    ASSERT_EQ(alarmCodes(), (std::vector<AlarmCode>{AlarmCode::sequenceNotFound}));
    EXPECT_EQ(state.status.alarms()[0].line, 2);
    EXPECT_TRUE(
        logged("[M98] O999 NON trovato tra le 3 righe CARICATE (hai ripremuto MEM dopo la modifica?):"));
    EXPECT_TRUE(logged("  [1] M98 P999"));
    EXPECT_EQ(runner.state(), ExecutionState::paused);
}

TEST_F(RunnerTest, CommentOnlyProgramCompletesWithoutMoving)
{
    runToTheEnd({"(FIRST)", "(SECOND)"});
    EXPECT_EQ(carriage1(), (Point3{230, 0, -891}));
    EXPECT_FALSE(runner.cursor(1));
}

TEST_F(RunnerTest, ProfileLabelsAreSequenceNumbersOpeningABlock)
{
    load({"G0 X10 (CAN2 N100)", "n20 G1 X5", "/ N30 Z-2", "G1 N40 X3", "N500 M30"});
    EXPECT_FALSE(runner.hasSequenceLabel(2, 1));  // "CAN2" is no label
    EXPECT_FALSE(runner.hasSequenceLabel(100, 1));  // nor a label inside a comment
    EXPECT_TRUE(runner.hasSequenceLabel(20, 1));
    EXPECT_TRUE(runner.hasSequenceLabel(30, 1));
    EXPECT_FALSE(runner.hasSequenceLabel(40, 1));
    EXPECT_FALSE(runner.hasSequenceLabel(50, 1));
    EXPECT_TRUE(runner.hasSequenceLabel(500, 1));
}

TEST_F(RunnerTest, SingleBlockEndsEveryStepPaused)
{
    runner.setSingleBlock(true);
    load({"G0 W-10", "M30"});
    runner.start();
    EXPECT_EQ(runner.state(), ExecutionState::paused);
    EXPECT_DOUBLE_EQ(carriage1().z, -901.0);  // applied at once
    runner.start();
    EXPECT_EQ(runner.state(), ExecutionState::paused);
    runner.start();
    EXPECT_EQ(runner.state(), ExecutionState::paused);  // completion only in continuous mode
    runner.setSingleBlock(false);
    runner.start();
    runUntilStopped();
    EXPECT_EQ(runner.state(), ExecutionState::completed);
}

TEST_F(RunnerTest, StartWithoutMainPowerRaisesAndStaysLoaded)
{
    state.guarding.setMainPower(false);
    load({"G0 W-1"});
    runner.start();
    EXPECT_EQ(runner.state(), ExecutionState::loaded);
    EXPECT_EQ(alarmCodes(), (std::vector<AlarmCode>{AlarmCode::mainPowerOff}));
    runner.reset();
    EXPECT_EQ(runner.state(), ExecutionState::idle);
    runner.start();
    EXPECT_EQ(runner.state(), ExecutionState::idle);
}

TEST_F(RunnerTest, ForeignDialectIsRefusedAndTheOldProgramKept)
{
    load({"G0 W-1"});
    runner.load("DIAMON\nG0 X10\n", "");
    EXPECT_EQ(alarmCodes(), (std::vector<AlarmCode>{AlarmCode::wrongDialect}));
    EXPECT_EQ(runner.program(1).index().lines(), (std::vector<std::string>{"G0 W-1"}));
    state.status.clearAlarms();
    runner.load("G0 X10\n", "DIAMON\n");  // only channel 1 is examined
    EXPECT_TRUE(state.status.alarms().empty());
    EXPECT_EQ(runner.program(2).index().lines(), (std::vector<std::string>{"DIAMON"}));
}

TEST_F(RunnerTest, DialectChangeSwitchesTheEngineOnce)
{
    auto engineLines = [this] {
        return std::count_if(log.begin(), log.end(),
                             [](const std::string& l) { return l.rfind("🔁 Motore del tornio: ", 0) == 0; });
    };
    load({"G0 W-1"});
    EXPECT_EQ(engineLines(), 0);
    state.config.setProgramDialect(EngineDialect::okuma);
    load({"G0 W-1"});
    load({"G0 W-1"});
    EXPECT_EQ(engineLines(), 1);
    EXPECT_TRUE(logged("(dialetto okuma)"));
}

TEST_F(RunnerTest, ResetOrPausePausesARunAndRewindsOtherwise)
{
    load({"G0 W-1", "G0 W-1", "M30"});
    runner.start();
    EXPECT_FALSE(runner.resetOrPause());
    EXPECT_EQ(runner.state(), ExecutionState::paused);
    EXPECT_TRUE(runner.resetOrPause());
    EXPECT_EQ(runner.state(), ExecutionState::loaded);
    EXPECT_FALSE(runner.cursor(1));
    runner.reset();
    EXPECT_TRUE(runner.resetOrPause());
    EXPECT_EQ(runner.state(), ExecutionState::idle);
}

// The animation must never carry the tool through to the target of a move
// that an alarm or a reset stopped; a pause finishes it at its target.
class MoveInFlightTest : public RunnerTest {
protected:
    void startLongFeed()
    {
        load({"G98", "G1 W-100 F600", "M30"});  // 100 mm at 0.2 mm per tick: 500 ticks
        runner.start();
        for (int i = 0; i < 200 && !runner.animating(1); ++i)
            scheduler.advance(core::Milliseconds(20));
        ASSERT_TRUE(runner.animating(1));
        ASSERT_EQ(runner.moveTicks(1), 500);
        scheduler.advance(core::Milliseconds(20 * 100));
    }
};

TEST_F(MoveInFlightTest, ErrorAlarmLeavesTheToolWhereTheMoveStopped)
{
    startLongFeed();
    const double z = carriage1().z;
    EXPECT_NEAR(z, -891.0 - 20.0, 0.5);
    state.status.raiseGeneric("stop");
    scheduler.advance(core::Milliseconds(20));
    EXPECT_EQ(runner.state(), ExecutionState::paused);
    EXPECT_FALSE(runner.isAnimating());
    EXPECT_DOUBLE_EQ(carriage1().z, z);
}

// Both channels move at once; the alarm seen by the first unit's tick must
// not carry the other unit to its target through the pause.
TEST_F(RunnerTest, ErrorAlarmStopsBothChannelsWhereTheyAre)
{
    load({"M97 P1", "G98", "G1 W-100 F600", "M30"}, {"G98", "G1 U-100 F600", "M30"});
    runner.start();
    for (int i = 0; i < 400 && !(runner.animating(1) && runner.animating(2)); ++i)
        scheduler.advance(core::Milliseconds(20));
    ASSERT_TRUE(runner.animating(1));
    ASSERT_TRUE(runner.animating(2));
    scheduler.advance(core::Milliseconds(20 * 100));
    const Point3 p1 = carriage1();
    const Point3 p2 = state.toolPosition(2);
    ASSERT_GT(p1.z, -991.0 + 10.0);
    ASSERT_GT(p2.x, 180.0 + 10.0);

    state.status.raiseGeneric("stop");
    scheduler.advance(core::Milliseconds(20));
    EXPECT_EQ(runner.state(), ExecutionState::paused);
    EXPECT_FALSE(runner.isAnimating());
    EXPECT_EQ(carriage1(), p1);
    EXPECT_EQ(state.toolPosition(2), p2);
}

TEST_F(MoveInFlightTest, ResetLeavesTheToolWherTheMoveStopped)
{
    startLongFeed();
    const double z = carriage1().z;
    runner.reset();
    EXPECT_EQ(runner.state(), ExecutionState::idle);
    EXPECT_DOUBLE_EQ(carriage1().z, z);
    scheduler.advance(core::Milliseconds(1000));
    EXPECT_DOUBLE_EQ(carriage1().z, z);
}

TEST_F(MoveInFlightTest, PauseFinishesTheMoveAtItsTarget)
{
    startLongFeed();
    runner.pause();
    EXPECT_EQ(runner.state(), ExecutionState::paused);
    EXPECT_DOUBLE_EQ(carriage1().z, -991.0);
}

// A turning tool at T1 and, at T2, a drill on the centre line: no base
// offset, its tip where the carriage is.
class ToolChangeTest : public RunnerTest {
protected:
    ToolChangeTest()
    {
        LatheTool turning;
        turning.toolNumber = 1;
        LatheTool drill;
        drill.toolNumber = 2;
        drill.baseGeometryX = 0.0;
        drill.baseGeometryZ = 0.0;
        state.toolTable.turret(1).addTool(turning);
        state.toolTable.turret(1).addTool(drill);
        state.tooling.selectTool(1);
        load({"G0 U-100", "T0202", "G0 W-10", "M30"});
    }
    int tool() { return state.toolTable.turret(1).currentToolNumber(); }
};

// The turret indexes once the retract before the tool change is done: the
// retract is swept by the tool that was over the part, not by the new one.
TEST_F(ToolChangeTest, TheRetractIsMadeWithTheOldToolThenTheTurretIndexes)
{
    runner.start();
    double lowest = carriage1().x;
    int retractTicks = 0;
    for (int i = 0; i < 5000 && runner.state() == ExecutionState::running; ++i) {
        scheduler.advance(core::Milliseconds(20));
        const double x = carriage1().x;
        lowest = std::min(lowest, x);
        if (tool() == 2)
            EXPECT_DOUBLE_EQ(x, 230.0) << "indexed before the retract was done";
        else if (x > lowest + 0.5)
            ++retractTicks;
    }
    EXPECT_EQ(runner.state(), ExecutionState::completed);
    EXPECT_DOUBLE_EQ(lowest, 180.0);
    EXPECT_GT(retractTicks, 1) << "the retract is animated";
    EXPECT_EQ(tool(), 2);
    EXPECT_DOUBLE_EQ(carriage1().x, 230.0);
    EXPECT_DOUBLE_EQ(carriage1().z, -891.0 - 10.0);
    EXPECT_TRUE(alarmCodes().empty());
}

TEST_F(ToolChangeTest, MovesAppliedAtOnceEndTheSame)
{
    runner.setMovesAtOnce(true);
    runner.start();
    runUntilStopped();
    EXPECT_EQ(runner.state(), ExecutionState::completed);
    EXPECT_EQ(tool(), 2);
    EXPECT_DOUBLE_EQ(carriage1().x, 230.0);
    EXPECT_DOUBLE_EQ(carriage1().z, -891.0 - 10.0);
}

// A pause stops the retract where it is: the tool the program called is
// selected before the run goes on.
TEST_F(ToolChangeTest, ARetractStoppedShortStillSelectsTheCalledTool)
{
    runner.start();
    for (int i = 0; i < 5000 && !(runner.animating(1) && carriage1().x > 181.0); ++i)
        scheduler.advance(core::Milliseconds(20));
    ASSERT_EQ(tool(), 1);
    ASSERT_TRUE(runner.animating(1));
    ASSERT_TRUE(runner.resetOrPause() == false);
    EXPECT_EQ(runner.state(), ExecutionState::paused);
    runner.start();
    runUntilStopped();
    EXPECT_EQ(runner.state(), ExecutionState::completed);
    EXPECT_EQ(tool(), 2);
}

// A selection left waiting on channel 2's turret (its retract stopped
// short) is made when the next run starts, a run of channel 1 alone too.
TEST_F(RunnerTest, ASelectionWaitingOnChannelTwoIsMadeByARunOfChannelOneAlone)
{
    LatheTool first;
    first.toolNumber = 1;
    LatheTool second;
    second.toolNumber = 2;
    state.toolTable.turret(2).addTool(first);
    state.toolTable.turret(2).addTool(second);
    ASSERT_TRUE(state.tooling.selectTool(2, 1));
    ASSERT_EQ(state.toolTable.turret(2).currentToolNumber(), 1);
    state.rig(2).capture.toolOnArrival = 2;
    load({"G0 U-1", "M30"});
    runner.setMovesAtOnce(true);
    runner.start();
    runUntilStopped();
    EXPECT_EQ(runner.state(), ExecutionState::completed);
    EXPECT_EQ(state.toolTable.turret(2).currentToolNumber(), 2);
    EXPECT_FALSE(state.rig(2).capture.toolOnArrival);
}

// The operator's selection in between wins over the one still waiting.
TEST_F(ToolChangeTest, ASelectionMadeMeanwhileWinsOverTheWaitingOne)
{
    runner.start();
    for (int i = 0; i < 5000 && !(runner.animating(1) && carriage1().x > 181.0); ++i)
        scheduler.advance(core::Milliseconds(20));
    ASSERT_EQ(tool(), 1);
    runner.resetOrPause();
    runner.resetOrPause();
    state.tooling.selectTool(1);
    state.motion.moveActiveTool({230.0, 0.0, carriage1().z}, ToolPathType::rapid);
    runner.start();
    scheduler.advance(core::Milliseconds(1000));
    EXPECT_EQ(tool(), 1);
}

// A machine and runner of their own on the test's clock, for one case of a table.
struct FreshRun {
    core::ManualScheduler& clock;
    LatheState state{clock};
    ProgramRunner runner{clock};

    explicit FreshRun(core::ManualScheduler& c) : clock(c) { runner.attach(state); }

    // Runs the loaded programs to their end: the last surface-speed rpm the
    // ticks of the channel's animated moves set.
    std::optional<double> rpmSeenWhileMoving(int channel)
    {
        const auto& rpm = channel == 2 ? state.subSpindle.effectiveRpm : state.spindle.effectiveRpm;
        runner.start();
        std::optional<double> seen;
        for (int i = 0; i < 3000 && runner.state() == ExecutionState::running; ++i) {
            clock.advance(core::Milliseconds(20));
            if (runner.animating(channel) && rpm)
                seen = rpm;
        }
        return seen;
    }
};

TEST_F(RunnerTest, ConstantSurfaceSpeedFollowsTheTipRadius)
{
    struct Case {
        std::vector<std::string> program;
        double rpm;
    };
    // The tip starts at radius 275; U-500 brings it to radius 25 (diameter 50).
    // A negative limit from the program caps at standstill, never below it.
    for (const auto& c :
         {Case{{"G0 U-500", "G96 S200", "G98 G1 W-20 F600", "M30"}, 200 * 1000 / (std::numbers::pi * 50)},
          Case{{"G0 U-500", "G50 S1000", "G96 S200", "G98 G1 W-20 F600", "M30"}, 1000.0},
          Case{{"G0 U-500", "G50 S-100", "G96 S200", "G98 G1 W-20 F600", "M30"}, 0.0}}) {
        FreshRun f(scheduler);
        f.state.spindle.isRotating = true;
        f.runner.load(join(c.program), "");
        const auto seen = f.rpmSeenWhileMoving(1);
        ASSERT_TRUE(seen);
        EXPECT_NEAR(*seen, c.rpm, 0.01);
        EXPECT_EQ(f.state.spindle.rotationSpeed, std::min(c.rpm * 6.0, 120.0));
    }
}

// Channel 2 keeps its own surface speed on the sub-spindle, from turret 2's
// tool and its own G50 limit.
TEST_F(RunnerTest, ChannelTwoConstantSurfaceSpeedFollowsItsTip)
{
    struct Case {
        std::vector<std::string> program;
        double low;
        double high;
    };
    // U-500 brings turret 2's tip to radius 25; the feed move ends at 24.9.
    for (const auto& c :
         {Case{{"G0 U-500", "G96 S200", "G98 G1 U-0.2 F600", "M30"},
               200000 / (std::numbers::pi * 50),
               200000 / (std::numbers::pi * 49.8)},
          Case{{"G0 U-500", "G50 S1000", "G96 S200", "G98 G1 U-0.2 F600", "M30"}, 1000.0, 1000.0},
          Case{{"G0 U-500", "G50 S-100", "G96 S200", "G98 G1 U-0.2 F600", "M30"}, 0.0, 0.0}}) {
        FreshRun f(scheduler);
        f.state.subSpindle.isRotating = true;
        f.runner.load("", join(c.program));
        const auto seen = f.rpmSeenWhileMoving(2);
        EXPECT_EQ(f.runner.state(), ExecutionState::completed);
        ASSERT_TRUE(seen);
        EXPECT_GE(*seen, c.low - 1e-9);
        EXPECT_LE(*seen, c.high + 1e-9);
        EXPECT_FALSE(f.state.spindle.effectiveRpm);
    }
}

// Per revolution with the spindle stopped the driven tool sets the feed, but
// only while it turns: a stopped one keeps its last speed, which must not
// make the move 0.2 mm x 1000 rpm fast.
TEST_F(RunnerTest, FeedPerRevolutionFollowsOnlyATurningLiveTool)
{
    struct Case {
        const char* what;
        bool start;
        bool stopAgain;
        int ticks;
    };
    for (const auto& c : {Case{"no live tool", false, false, 40}, Case{"live tool stopped", true, true, 40},
                          Case{"live tool at 1000 rpm", true, false, 150}}) {
        LatheState s(scheduler);
        ProgramRunner r(scheduler);
        r.attach(s);
        if (c.start)
            s.liveTool.start(1, true, 1000);
        if (c.stopAgain)
            s.liveTool.stop(1);
        r.load(join({"G99", "G1 W-10 F0.2", "M30"}), "");
        r.start();
        for (int i = 0; i < 200 && !r.animating(1); ++i)
            scheduler.advance(core::Milliseconds(20));
        ASSERT_TRUE(r.animating(1)) << c.what;
        EXPECT_EQ(r.moveTicks(1), c.ticks) << c.what;
        r.reset();
    }
}

// An engine of the tests: ISO lines parsed as the lathe reads them, each run
// by the engine's own `step`.
class IsoTestEngine : public LatheInterpreter {
public:
    explicit IsoTestEngine(std::string name) : m_name(std::move(name)) {}
    EngineDialect dialect() const override { return EngineDialect::fanuc; }
    std::string name() const override { return m_name; }
    dialects::GCodeCommand parse(std::string_view line) const override
    {
        return dialects::parseLatheBlock(line);
    }
    void reset() override {}

private:
    std::string m_name;
};

// An engine that fails on one line, as a faulty engine might.
class ThrowingEngine final : public IsoTestEngine {
public:
    ThrowingEngine() : IsoTestEngine("throwing") {}
    InterpreterResult step(const dialects::GCodeCommand& block, LatheMachine&, LatheChannelState& cs, int,
                           ProfileBlockSource*) override
    {
        if (block.hasG(4))
            throw std::runtime_error("broken dwell");
        if (block.hasM(30))
            cs.programEnd = true;
        return InterpreterResult::continue_;
    }
};

TEST_F(RunnerTest, EngineFailureBecomesARuntimeAlarmOnItsLine)
{
    runner.setEngine(std::make_unique<ThrowingEngine>());
    load({"G1 W-1", "G4 P1", "M30"});
    runner.start();
    runUntilStopped();
    ASSERT_EQ(alarmCodes(), (std::vector<AlarmCode>{AlarmCode::runtimeException}));
    EXPECT_EQ(state.status.alarms()[0].line, 2);
    EXPECT_TRUE(logged("❌ Eccezione runtime G-code (riga 2): broken dwell"));
    EXPECT_EQ(runner.state(), ExecutionState::paused);
    EXPECT_EQ(runner.cursor(1), 2);
}

// The editor numbers every line of the text, blank ones too: alarms name
// that number, also those a move raises while it is animated.
TEST_F(RunnerTest, AlarmsNameTheEditorsLineWithBlankLinesCounted)
{
    runner.setEngine(std::make_unique<ThrowingEngine>());
    load({"G1 W-1", "", "   ", "G4 P1", "M30"});
    runner.start();
    runUntilStopped();
    ASSERT_EQ(alarmCodes(), (std::vector<AlarmCode>{AlarmCode::runtimeException}));
    EXPECT_EQ(state.status.alarms()[0].line, 4);
    EXPECT_TRUE(logged("❌ Eccezione runtime G-code (riga 4): broken dwell"));

    state.status.clearAlarms();
    runner.setEngine(createLatheInterpreter(EngineDialect::fanuc));
    load({"G98", "", "", "G1 X[1+2]", "M30"});
    runner.start();
    runUntilStopped();
    ASSERT_EQ(alarmCodes(), (std::vector<AlarmCode>{AlarmCode::formatError}));
    EXPECT_EQ(state.status.alarms()[0].line, 4);

    // Past the Z travel: the move stops on the overtravel alarm of its block.
    state.status.clearAlarms();
    load({"G98", "", "", "", "G1 W-5000 F6000", "M30"});
    runner.start();
    runUntilStopped(600000);
    ASSERT_EQ(alarmCodes(), (std::vector<AlarmCode>{AlarmCode::overtravel}));
    EXPECT_EQ(state.status.alarms()[0].line, 5);
    EXPECT_NE(state.status.alarms()[0].toDisplayString().find("[riga 5]"), std::string::npos);
}

// Turns the C axis a quarter turn without moving the carriage.
class CAxisEngine final : public IsoTestEngine {
public:
    CAxisEngine() : IsoTestEngine("c-axis") {}
    InterpreterResult step(const dialects::GCodeCommand& block, LatheMachine& machine, LatheChannelState& cs,
                           int, ProfileBlockSource*) override
    {
        if (block.c) {
            cs.pendingCAxisFrom = 0.0;
            cs.pendingCAxisTo = *block.c;
            machine.moveToolTip(machine.toolTip(), ToolPathType::feed);
        }
        if (block.hasM(30))
            cs.programEnd = true;
        return InterpreterResult::continue_;
    }
};

TEST_F(RunnerTest, PureCAxisTurnIsAnimatedAsAnArcAtTenMillimetres)
{
    runner.setEngine(std::make_unique<CAxisEngine>());
    state.motion.setToolPosition({0, 0, -891});
    load({"G1 C90", "M30"});
    runner.start();
    scheduler.advance(core::Milliseconds(1000));
    ASSERT_TRUE(runner.animating(1));
    // 90 degrees at radius 10 is 15.71 mm; without a feed 0.25 mm per tick.
    EXPECT_EQ(runner.moveTicks(1), 63);
    scheduler.advance(core::Milliseconds(20 * 30));
    EXPECT_GT(state.spindle.cAxisAngle, 30.0);
    EXPECT_LT(state.spindle.cAxisAngle, 60.0);
    runUntilStopped();
    EXPECT_EQ(state.spindle.cAxisAngle, 90.0);
    EXPECT_EQ(runner.state(), ExecutionState::completed);
}

TEST_F(RunnerTest, SubSpindleMoveIsEasedAtRapidSpeed)
{
    load({}, {"G0 W300", "M30"});
    runner.start();
    scheduler.advance(core::Milliseconds(1000));
    ASSERT_TRUE(runner.subSpindleAnimating());
    EXPECT_FALSE(runner.hasStepTimer());
    const int ticks = runner.subSpindleMoveTicks();
    std::vector<double> positions;
    while (runner.subSpindleAnimating()) {
        scheduler.advance(core::Milliseconds(20));
        positions.push_back(state.subSpindle.subSpindlePosition);
    }
    ASSERT_EQ(static_cast<int>(positions.size()), ticks);
    // W300 puts the sub-spindle at the chuck face gap 3081 minus 300; from
    // 138 that is 2643 mm at 6.4 mm per tick (rapid at 100 %): 413 ticks.
    const double target = positions.back();
    EXPECT_DOUBLE_EQ(target, 2781.0);
    EXPECT_EQ(ticks, 413);
    const double sign = target > 138.0 ? 1.0 : -1.0;
    EXPECT_LT(sign * (positions[1] - positions[0]), sign * (positions[ticks / 2] - positions[ticks / 2 - 1]));
    for (std::size_t i = 1; i < positions.size(); ++i)
        EXPECT_GE(sign * (positions[i] - positions[i - 1]), 0.0);
    runUntilStopped();
    EXPECT_EQ(runner.state(), ExecutionState::completed);
}

// Starts one threading pass of 20 mm with a 2 mm lead on the first block.
class ThreadPassEngine final : public IsoTestEngine {
public:
    ThreadPassEngine() : IsoTestEngine("thread") {}
    InterpreterResult step(const dialects::GCodeCommand& block, LatheMachine& machine, LatheChannelState& cs,
                           int, ProfileBlockSource*) override
    {
        if (block.hasG(32)) {
            EnginePoint tip = machine.toolTip();
            cs.threadPassDepths = std::vector<double>{0.4};
            cs.threadPhase = 3;
            cs.threadCycleLead = 2.0;
            cs.threadStartZ = tip.z;
            cs.threadEndZ = tip.z - 20.0;
            cs.threadMajorDiameter = 40.0;
            cs.threadCycleHeight = 1.2;
            tip.z -= 20.0;
            machine.moveToolTip(tip, ToolPathType::threading);
        }
        if (block.hasM(30)) {
            cs.threadPassDepths.reset();
            cs.programEnd = true;
        }
        return InterpreterResult::continue_;
    }
};

class CountingRemoval final : public MaterialRemoval {
public:
    std::vector<double> passEnds;
    int cuts = 0;
    bool canCut(std::string_view, bool, bool, bool) const override { return true; }
    void cut(const CutRequest&) override { ++cuts; }
    void applyThreadPass(WorkpieceGeometry&, const ThreadPassRequest& pass) override
    {
        passEnds.push_back(pass.endZ);
    }
    void applyInternalThreadPass(WorkpieceGeometry&, const ThreadPassRequest&) override {}
    bool isInFaceCavity(const WorkpieceGeometry&, double, double, double) const override { return false; }
    bool isInRadialCavity(const WorkpieceGeometry&, double, double, double) const override { return false; }
};

// What the one pass of ThreadPassEngine asked of the stock, and the tip's Z
// before it.
struct ThreadRun {
    std::shared_ptr<CountingRemoval> removal;
    double startZ = 0.0;
};

class ThreadingRunTest : public RunnerTest {
protected:
    // Runs the threading pass to the end on a turning spindle, animated or at once.
    ThreadRun runThreadPass(bool movesAtOnce)
    {
        ThreadRun run{std::make_shared<CountingRemoval>()};
        state.setMaterialRemoval(run.removal);
        state.toolTable.turret(1).addTool(LatheTool{});
        state.spindle.isRotating = true;
        runner.setEngine(std::make_unique<ThreadPassEngine>());
        runner.setMovesAtOnce(movesAtOnce);
        load({"G32", "M30"});
        run.startZ = state.toolTipPosition().z;
        runner.start();
        runUntilStopped();
        EXPECT_EQ(runner.state(), ExecutionState::completed);
        return run;
    }
};

TEST_F(ThreadingRunTest, ThreadingPassCutsOncePerWholeLead)
{
    const ThreadRun run = runThreadPass(false);
    const auto& removal = run.removal;
    // Ten whole leads over 20 mm, each cut once, the last tick adding none;
    // each reaches one lead further, on the stock under the tip.
    ASSERT_EQ(removal->passEnds.size(), 10u);
    for (std::size_t k = 0; k < removal->passEnds.size(); ++k)
        EXPECT_NEAR(removal->passEnds[k], state.rig(1).stockZ(run.startZ - 2.0 * static_cast<double>(k + 1)),
                    1e-9)
            << k;
    EXPECT_EQ(removal->cuts, 0);  // the thread is not also turned
    EXPECT_FALSE(state.threadPassApplying());
}

// Applied at once, the threading move is guarded as when animated: the
// cycle's passes alone shape the stock, so the tool never meets the
// material the thread has not cleared yet.
TEST_F(ThreadingRunTest, ThreadingMoveAtOnceIsGuardedToo)
{
    const ThreadRun run = runThreadPass(true);
    const auto& removal = run.removal;
    const double startZ = run.startZ;
    EXPECT_DOUBLE_EQ(state.toolTipPosition().z, startZ - 20.0);
    EXPECT_EQ(removal->cuts, 0);
    EXPECT_TRUE(removal->passEnds.empty());  // no progress cut: the cycle cuts the pass whole
    EXPECT_FALSE(state.threadPassApplying());
}

TEST_F(RunnerTest, ProfileBlocksAndLabels)
{
    load({"G0 X10", "N10 G1 X20", "N20 G1 Z-5", "N30 G1 X30", "M30"});
    EXPECT_TRUE(runner.hasSequenceLabel(20, 1));
    EXPECT_TRUE(runner.hasSequenceLabel(30, 1));
    EXPECT_FALSE(runner.hasSequenceLabel(2, 1));
    EXPECT_FALSE(runner.hasSequenceLabel(20, 2));
    EXPECT_EQ(runner.profileBlocks(10, 20, 1).size(), 2u);
    EXPECT_EQ(runner.profileBlocks(20, 99, 1).size(), 3u);
    EXPECT_TRUE(runner.profileBlocks(11, 20, 1).empty());
}

}  // namespace
}  // namespace dorvilex::lathe::testing
