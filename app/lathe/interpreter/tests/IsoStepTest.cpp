/*
 * Feeds ISO blocks to the lathe engine and checks the result code, the channel state and what the
 * fixture's machine recorded: moves, alarms, groove marks and offsets. A block that cannot finish
 * in one call returns waiting and has to be passed in again on the same channel until another
 * result comes back; arcs, single pass cycles and hooked cycles all work this way. X words are
 * diameters while move targets are radii, so X40 ends at 20.0. Records and modal state pile up
 * over the calls of a test, which is why many tests clear a list before the step they look at. The
 * last test needs no engine and checks the reset of a channel state on its own.
 */
#include "app/lathe/interpreter/tests/EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace dorvilex::lathe::testing {
namespace {

using IsoStep = EngineFixture;

TEST_F(IsoStep, OptionalStopStopsAfterItsBlockOnlyWhenSwitchedOn)
{
    // With the switch off M01 has no effect on the result, and the rest of the block still runs.
    EXPECT_EQ(step("M01 M03 S500 G01 X10 F0.1"), InterpreterResult::continue_);
    EXPECT_EQ(machine.moves.size(), 1u);

    // The first step left its records behind; without clearing them the count of one move below
    // would include the X10 move.
    machine.actions.clear();
    machine.moves.clear();
    state1.optionalStop = true;
    EXPECT_EQ(step("M01 M03 S500 G01 X20 F0.1"), InterpreterResult::shouldStop);
    EXPECT_TRUE(machine.did(MachineAction::checkSpindleStart));
    ASSERT_EQ(machine.moves.size(), 1u);
    // The stop does not swallow the motion: X20 is a diameter, so the recorded target is radius
    // 10.0.
    EXPECT_EQ(machine.moves[0].target.x, 10.0);

    // A block that keeps its line (an arc) stops only once it is done.
    machine.moves.clear();
    const auto arc = dialects::parseLatheBlock(std::string_view("G02 X40 Z-10 R10 M01"));
    EXPECT_EQ(engine.step(arc, machine, state1, 1, nullptr), InterpreterResult::waiting);
    InterpreterResult last = InterpreterResult::waiting;
    // The bound of 100 ends the test with a failed check if the arc never finishes, instead of
    // looping forever.
    for (int i = 0; i < 100 && last == InterpreterResult::waiting; ++i)
        last = engine.step(arc, machine, state1, 1, nullptr);
    EXPECT_EQ(last, InterpreterResult::shouldStop);
    EXPECT_EQ(machine.moves.back().target.x, 20.0);
}

TEST_F(IsoStep, ArcLineWaitsUntilItsLastPointIsDriven)
{
    // The start is radius 10 at Z0. X40 Z-10 ends at radius 20, so with R10 the path is a quarter
    // circle and its end point is known exactly.
    machine.carrier = {10.0, 0.0, 0.0};
    const auto block = dialects::parseLatheBlock(std::string_view("G02 X40 Z-10 R10 F0.2"));
    std::vector<InterpreterResult> results;
    for (int i = 0; i < 17; ++i)
        results.push_back(engine.step(block, machine, state1, 1, nullptr));

    // 32 points: one call computes them, then 16 calls drive two each.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(results[static_cast<std::size_t>(i)], InterpreterResult::waiting) << i;
    // Call 17 drives the last two points, and that same call already reports the line as done; no
    // extra call is needed to close the arc.
    EXPECT_EQ(results[16], InterpreterResult::continue_);
    ASSERT_EQ(machine.moves.size(), 32u);
    EXPECT_EQ(machine.moves.back().target, (EnginePoint{20.0, 0.0, -10.0}));
    // The pending flag has to drop with the last point, otherwise the next block would meet an arc
    // that is already driven.
    EXPECT_FALSE(state1.hasPendingArc);
    EXPECT_EQ(state1.lastFeedKind, FeedKind::arc);
    EXPECT_DOUBLE_EQ(*state1.lastFeedEndX, 20.0);
    // Groove marks at the start and at the end of the arc.
    ASSERT_EQ(machine.grooves.size(), 2u);
    // A mark is the negated Z followed by the radius. The arc start at Z0 and radius 10 gives
    // (-0.0, 10.0), and the end at Z-10 and radius 20 gives (10.0, 20.0).
    EXPECT_EQ(machine.grooves[0], std::make_pair(-0.0, 10.0));
    EXPECT_EQ(machine.grooves[1], std::make_pair(10.0, 20.0));
}

TEST_F(IsoStep, UnknownCodesAreWarnedOnChannelOneOnly)
{
    EXPECT_EQ(step("G123 G01 X10 F0.1"), InterpreterResult::continue_);
    // ASSERT rather than EXPECT, because the lines below index element 0 and must not run on an
    // empty list.
    ASSERT_EQ(machine.alarms.size(), 1u);
    EXPECT_EQ(machine.alarms[0].code, AlarmCode::unknownGCode);
    EXPECT_EQ(machine.alarms[0].severity, EngineAlarmSeverity::warning);
    EXPECT_EQ(machine.alarms[0].messageKey, "lathe.al_unknownG");
    EXPECT_EQ(machine.alarms[0].arguments[0].second, "G123");
    EXPECT_EQ(machine.alarms[0].programLine, 1);
    EXPECT_TRUE(logged("⚠️ G123: codice G non riconosciuto (riga 1)"));
    // The unknown code costs only a warning; the G01 of the same block is still driven.
    EXPECT_EQ(machine.moves.size(), 1u);

    machine.alarms.clear();
    // The second argument is the channel. Channel 2 skips the same code without an alarm, and its
    // move is recorded next to the first, making two.
    EXPECT_EQ(step("G123 G01 X20", 2), InterpreterResult::continue_);
    EXPECT_TRUE(machine.alarms.empty());
    EXPECT_EQ(machine.moves.size(), 2u);
}

TEST_F(IsoStep, UnknownCodeTexts)
{
    // A null code means the line must raise no alarm; otherwise code is the exact text expected in
    // the alarm's first argument.
    struct Case {
        const char* line;
        const char* code;
    };
    // The alarm text keeps a decimal where there is one and adds none to a whole number: G12.5
    // stays G12.5, and G12 does not become G12.0.
    const Case cases[] = {
        {"G12.5 X10", "G12.5"}, {"G12 X10", "G12"},       {"M7000", "M7000"},
        {"M12", "M12"},         {"M5 M110 M78", nullptr}, {"G68.1 G69.1 G900", nullptr},
    };
    for (const auto& c : cases) {
        machine.alarms.clear();
        step(c.line);
        if (!c.code) {
            EXPECT_TRUE(machine.alarms.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(machine.alarms.size(), 1u) << c.line;
        EXPECT_EQ(machine.alarms[0].arguments[0].second, c.code) << c.line;
    }
}

// G00 … G03 in a block leave its other codes their effect, whole numbers
// and the ones with a decimal alike.
TEST_F(IsoStep, AMotionCodeLeavesTheOtherCodesOfItsBlockTheirEffect)
{
    // The condition is a callable because it must read the state after its line has run, not while
    // the table is being built.
    struct Case {
        const char* line;
        std::function<bool()> holds;
    };
    // The cases share one engine and are not reset in between, so their order matters: G91 first
    // turns absolute mode off, which lets the G90 case show a real change.
    const Case cases[] = {
        {"G01 G91 X1", [this] { return !state1.absoluteMode; }},
        {"G00 G90", [this] { return state1.absoluteMode; }},
        {"G98 G01 X10", [this] { return !state1.feedPerRevolution; }},
        {"G00 G56 X30", [this] { return machine.selectedOffset == 3; }},
        {"G03 G42 X40 Z-5 R5", [this] { return state1.noseCompensation == NoseCompensation::right; }},
        {"G02 G96 X50 Z-10 R5", [this] { return state1.constantSurfaceSpeed; }},
        {"G01 G68.1 X5", [this] { return loggedContaining("G68.1"); }},
        {"G00 G69.1 X6", [this] { return loggedContaining("G69.1"); }},
    };
    for (const Case& c : cases) {
        // Uses run and not step, since the G02 and G03 lines need repeated calls before they are
        // finished.
        run(c.line);
        EXPECT_TRUE(c.holds()) << c.line;
    }
}

TEST_F(IsoStep, FeedAndSpeedWordsGoToTheChannelsSpindle)
{
    // In a G50 block the S word is both the speed word and the new upper limit, and the F word is
    // still taken as the feed.
    step("G50 S2500 F0.3");
    EXPECT_EQ(machine.speedWord, 2500.0);
    EXPECT_EQ(machine.feed, 0.3);
    EXPECT_EQ(state1.maxSpindleSpeed, 2500.0);

    step("S20000 F0.15", 2);
    EXPECT_EQ(machine.subSpeed, 12000.0);  // clamped
    EXPECT_EQ(machine.subFeed, 0.15);
    // Channel 2's S word went to the sub spindle, so channel 1's speed must still be the 2500 set
    // before.
    EXPECT_EQ(machine.speedWord, 2500.0);
}

TEST_F(IsoStep, ModalCodesOfOneBlockApplyInTableOrder)
{
    step("G01 G00 X10");
    EXPECT_EQ(state1.motionMode, ToolPathType::feed);  // G01 after G00 whatever the written order
    EXPECT_EQ(machine.moves.back().kind, ToolPathType::feed);
    step("G99 G98");
    EXPECT_FALSE(state1.feedPerRevolution);
    // G91 wins although G90 is written after it, so absolute mode ends up off.
    step("G91 G90");
    EXPECT_FALSE(state1.absoluteMode);
    step("G56 G54");
    EXPECT_EQ(machine.selectedOffset, 1);
    // Offsets are numbered from G54 as 1, so G57 selects 4.
    step("G57", 2);
    EXPECT_EQ(machine.selectedOffset2, 4);  // channel 2 selects its own offsets
    EXPECT_EQ(machine.selectedOffset, 1);
}

TEST_F(IsoStep, SpeedLimitWithoutAxisWordsStartsNoCycle)
{
    // Without X or Z, G92 only sets the limit: no cycle may be left in the state, or the next
    // block would be taken for a pass.
    step("G92 S3000");
    EXPECT_EQ(state1.maxSpindleSpeed, 3000.0);
    EXPECT_EQ(machine.speedWord, 3000.0);
    EXPECT_FALSE(state1.singlePassCycle);
    EXPECT_TRUE(logged("🔧 G92 S3000.0: Limite velocita mandrino impostato"));

    // With axis words it is a thread pass: the set-up call, then the pass
    // machine's phases 1 to 4 on the same line.
    EXPECT_EQ(run("G92 X30 Z-20 F1.5 S800"), 5);
    // The S word of a thread pass replaces the limit as well, so 3000 drops to 800.
    EXPECT_EQ(state1.maxSpindleSpeed, 800.0);
    EXPECT_EQ(state1.singlePassCycle, SinglePassCycle::threadingG92);
    // The depths exist only between the set-up call and the end of the pass; the cycle kind stays
    // set, being modal.
    EXPECT_FALSE(state1.threadPassDepths);
}

TEST_F(IsoStep, DwellLogsAndNeverMoves)
{
    machine.carrier = {40.0, 0.0, 5.0};
    // P counts milliseconds and X counts seconds, so P500 is 0.5 s and X2 is 2.0 s. In a dwell
    // block X is a time and must not become a target.
    step("G04 P500");
    step("G04 X2");
    step("G04");
    EXPECT_TRUE(machine.moves.empty());
    EXPECT_TRUE(logged("⏱️ G04: Dwell 0.5s"));
    EXPECT_TRUE(logged("⏱️ G04: Dwell 2.0s"));
    // Three dwell blocks but two log lines: the G04 without a time logs nothing.
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& l) { return l.find("Dwell") != l.npos; }),
              2);
}

TEST_F(IsoStep, WorkOffsetTenSetsTheExecutingChannelsTable)
{
    // The entry starts with values in all three axes, so the check shows it is replaced as a
    // whole: X80 becomes radius 40, and the old Y of 7 becomes 0.
    machine.offsets[3] = {1.0, 7.0, 2.0};
    step("G10 L2 P3 X80 Z-5");
    EXPECT_EQ(machine.offsets[3], (EnginePoint{40.0, 0.0, -5.0}));
    EXPECT_TRUE(machine.moves.empty());  // offset values, not a target
    EXPECT_TRUE(logged("✅ G10 L2 P3: G56 aggiornato X=80.0Ø Z=-5.0"));

    // The same P number addresses a separate table on channel 2; channel 1's entry 2 has to stay
    // at its default.
    step("G10 L2 P2 Z-7", 2);
    EXPECT_EQ(machine.offsets2[2], (EnginePoint{0.0, 0.0, -7.0}));
    EXPECT_EQ(machine.offsets[2], (EnginePoint{}));

    // In turn: no L2, P above the table, no P, and P below the table. Each must leave the whole
    // table as it was, hence the copy taken before the step.
    for (const char* ignored : {"G10 P3 X10", "G10 L2 P7 X10", "G10 L2 X10", "G10 L2 P0 X10"}) {
        const auto before = machine.offsets;
        step(ignored);
        EXPECT_EQ(machine.offsets, before) << ignored;
    }
}

TEST_F(IsoStep, ChannelTwoFeedCheckReadsChannelTwosFeed)
{
    // The two halves are mirrored: first only channel 2 has a feed, then only channel 1. Reading
    // the wrong channel's feed would fail both.
    machine.feed = 0.0;
    machine.subFeed = 0.2;
    step("G01 X10", 2);
    EXPECT_TRUE(machine.alarms.empty());

    machine.subFeed = 0.0;
    machine.feed = 0.2;
    step("G01 X12", 2);
    ASSERT_EQ(machine.alarms.size(), 1u);
    EXPECT_EQ(machine.alarms[0].code, AlarmCode::missingParameter);
    EXPECT_EQ(machine.alarms[0].severity, EngineAlarmSeverity::error);
}

TEST_F(IsoStep, FeedCheckReportsButStillMoves)
{
    // A zero F word in the block and a missing feed are reported with different arguments; this
    // one carries the offending value, f=0.0.
    step("G01 X10 F0");
    ASSERT_EQ(machine.alarms.size(), 1u);
    EXPECT_EQ(machine.alarms[0].code, AlarmCode::invalidParameter);
    EXPECT_EQ(machine.alarms[0].arguments[0], std::make_pair(std::string("param"), std::string("F")));
    EXPECT_EQ(machine.alarms[0].arguments[1].second, "lathe.gv_g1Feed f=0.0");
    EXPECT_EQ(machine.moves.size(), 1u);

    machine.alarms.clear();
    // The feed is zeroed directly because the next block has no F word, so the check falls back to
    // the feed already in force.
    machine.feed = 0.0;
    step("G01 X12");
    ASSERT_EQ(machine.alarms.size(), 1u);
    EXPECT_EQ(machine.alarms[0].arguments[0].second, "G1: ");
    EXPECT_EQ(machine.alarms[0].arguments[1].second, "lathe.gv_fFeed");
}

TEST_F(IsoStep, GrooveMarkWhenAFeedMoveTurns)
{
    machine.carrier = {20.0, 0.0, 0.0};
    step("G01 Z-10 F0.2");
    EXPECT_TRUE(machine.grooves.empty());  // nothing before the first feed move
    EXPECT_EQ(state1.lastFeedKind, FeedKind::linear);
    step("G01 X39");  // |20 - 20| is not above 0.3: no mark
    EXPECT_TRUE(machine.grooves.empty());
    step("G01 Z-20");  // ends at radius 19.5, last move ended at 20: no mark
    EXPECT_TRUE(machine.grooves.empty());
    // Forces a turn: the last feed move now seems to end at 25, while the next one starts at 19.5,
    // and the difference of 5.5 is above 0.3.
    state1.lastFeedEndX = 25.0;
    step("G01 Z-30");
    ASSERT_EQ(machine.grooves.size(), 1u);
    // The mark lies where the move starts, Z-20 and radius 19.5, not at its end at Z-30.
    EXPECT_EQ(machine.grooves[0], std::make_pair(20.0, 19.5));
    step("G00 X100");
    // A rapid move forgets the last feed move, so the next feed move counts as a first one again.
    EXPECT_FALSE(state1.lastFeedKind);
}

// A cycle hook that starts every cycle and keeps it running for `passes` calls.
class CountingCycles : public CannedCycles {
public:
    int passes = 2;
    int running = 0;
    std::vector<int> started;

    // Returns nullopt while nothing runs, which leaves the block to the engine. Otherwise it
    // counts down: with passes at 2, the first call after the start gives waiting and the second
    // gives continue_.
    std::optional<InterpreterResult> continueRunning(const dialects::GCodeCommand&, LatheMachine&,
                                                     LatheChannelState&, int, ProfileBlockSource*) override
    {
        if (running == 0)
            return std::nullopt;
        --running;
        return running > 0 ? InterpreterResult::waiting : InterpreterResult::continue_;
    }
    // Returning true claims the block's motion. The codes are recorded in call order, so a test
    // can check the order as well as the set.
    bool start(int gCode, const dialects::GCodeCommand&, LatheMachine&, LatheChannelState&, int,
               ProfileBlockSource*) override
    {
        started.push_back(gCode);
        running = passes;
        return true;
    }
    bool isWaiting(const LatheChannelState&, int) const override { return running > 0; }
    void cancel(LatheChannelState&) override {}
};

using IsoCycleHook = EngineFixture;

TEST_F(IsoCycleHook, ARunningCycleOwnsItsLineAndHidesUnknownCodes)
{
    auto cycles = std::make_shared<CountingCycles>();
    engine.setCannedCycles(cycles);
    // Three calls: one starts the cycle, one waits, one finishes. G123 shares the line but must
    // raise no alarm.
    EXPECT_EQ(run("G71 G123 P10 Q20 U1 W0.5"), 3);
    EXPECT_EQ(cycles->started, std::vector<int>{71});
    EXPECT_TRUE(machine.alarms.empty());
    EXPECT_TRUE(machine.moves.empty());  // the cycle took the block's motion

    // Several cycle codes in one block start in the fixed order.
    cycles->started.clear();
    cycles->passes = 1;
    step("G70 G81 G76 G84");
    EXPECT_EQ(cycles->started, (std::vector<int>{76, 84, 81, 70}));
}

TEST_F(IsoCycleHook, WithoutCyclesTheCodesAreAcceptedAndTheBlockMoves)
{
    engine.setCannedCycles(nullptr);
    // G81 is still a known code without a cycle hook, so there is no warning and the Z word is
    // driven as a plain move.
    EXPECT_EQ(step("G81 Z-10 R2 F0.1"), InterpreterResult::continue_);
    EXPECT_EQ(machine.moves.size(), 1u);
    EXPECT_TRUE(machine.alarms.empty());
}

TEST_F(IsoCycleHook, SinglePassMovesResumeOnlyOnTheirChannel)
{
    machine.carrier = {60.0, 0.0, 5.0};
    EXPECT_EQ(step("G90 X40 Z-30 F0.2"), InterpreterResult::waiting);
    // Channel 2 does not drive channel 1's list.
    const auto before = machine.moves.size();
    step("G01 X10", 2);
    EXPECT_EQ(machine.moves.size(), before + 1);
    // Channel 2's block made its own move, but the index into channel 1's list stands still until
    // channel 1 is called again.
    EXPECT_EQ(state1.singlePassIndex, 0);
    EXPECT_EQ(step("G90 X40 Z-30 F0.2"), InterpreterResult::waiting);
    EXPECT_EQ(state1.singlePassIndex, 1);
}

using IsoCycleHookFree = EngineFixture;

TEST_F(IsoCycleHookFree, ChannelTwoSinglePassCycleKeepsItsLine)
{
    machine.carrier = {60.0, 0.0, 5.0};
    EXPECT_EQ(run("G90 X40 Z-30 F0.2", 2), 6);
    EXPECT_EQ(machine.moves.size(), 4u);
    // The next line is executed, not taken by the cycle's last move.
    step("G00 X100", 2);
    // X100 is radius 50. The block has no Z word, so 5.0 shows that the cycle brought the tool
    // back to its starting Z.
    EXPECT_EQ(machine.moves.back().target, (EnginePoint{50.0, 0.0, 5.0}));
}

TEST_F(IsoCycleHookFree, ChannelTwoThreadPassKeepsItsLine)
{
    machine.carrier = {20.0, 0.0, 5.0};
    EXPECT_EQ(step("G92 X29.6 Z-20 F1.5", 2), InterpreterResult::waiting);
    EXPECT_TRUE(state2.threadPassDepths);
    // The pass (phases 1 to 4) runs on its own line; the next line still moves.
    EXPECT_EQ(run("G92 X29.6 Z-20 F1.5", 2), 4);
    EXPECT_FALSE(state2.threadPassDepths);
    machine.moves.clear();
    EXPECT_EQ(step("G00 X100", 2), InterpreterResult::continue_);
    ASSERT_EQ(machine.moves.size(), 1u);
    EXPECT_EQ(machine.moves[0].target, (EnginePoint{50.0, 0.0, 5.0}));
}

TEST(LatheChannelStateReset, ClearsModalAndRequestStateButKeepsTheChannel)
{
    LatheChannelState state(2);
    // Differs from the channel on purpose, so the check after the reset shows that it is kept and
    // not derived from the channel again.
    state.cycleChannel = 1;
    state.optionalStop = true;
    state.motionMode = ToolPathType::feed;
    state.absoluteMode = false;
    state.feedPerRevolution = false;
    state.constantSurfaceSpeed = true;
    state.maxSpindleSpeed = 800.0;
    state.noseCompensation = NoseCompensation::right;
    state.singlePassCycle = SinglePassCycle::turningG90;
    state.hasSinglePassMoves = true;
    state.singlePassMoves = {EnginePoint{}};
    state.threadPassDepths = std::vector<double>{0.1};
    state.hasPendingArc = true;
    state.pendingArcPoints = {EnginePoint{}};
    state.programEnd = true;
    state.subprogramCallProgram = 5;
    state.subprogramReturn = true;
    state.jumpToLine = 3;
    state.probeX = 1.0;
    state.lastFeedKind = FeedKind::arc;
    state.lineIndex = 9;

    // Every field set above holds something other than its reset value, apart from the three that
    // must survive: the channel, the cycle channel and the optional stop switch.
    state.reset();

    EXPECT_EQ(state.channel, 2);
    EXPECT_EQ(state.cycleChannel, 1);
    EXPECT_TRUE(state.optionalStop);
    EXPECT_EQ(state.motionMode, ToolPathType::rapid);
    EXPECT_TRUE(state.absoluteMode && state.feedPerRevolution);
    EXPECT_FALSE(state.constantSurfaceSpeed);
    EXPECT_EQ(state.maxSpindleSpeed, 3000.0);
    EXPECT_EQ(state.noseCompensation, NoseCompensation::off);
    EXPECT_FALSE(state.singlePassCycle || state.hasSinglePassMoves || state.threadPassDepths
                 || state.hasPendingArc);
    EXPECT_TRUE(state.singlePassMoves.empty() && state.pendingArcPoints.empty());
    EXPECT_FALSE(state.programEnd || state.subprogramCallProgram || state.subprogramReturn
                 || state.jumpToLine);
    EXPECT_FALSE(state.probeX || state.lastFeedKind);
    EXPECT_EQ(state.lineIndex, 0);
}

}  // namespace
}  // namespace dorvilex::lathe::testing
