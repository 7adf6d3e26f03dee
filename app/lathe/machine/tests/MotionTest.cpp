/*
 * Drives tool moves through state.motion and checks where the tool ends up, which alarms are
 * raised and what is traced, logged or notified. Most positions are given at the tool tip and
 * turned into carriage positions first, since the motion calls take the carriage. The first tests
 * cover travel limits and collision zones for both channels, and a derived fixture then adds a
 * scripted removal, a tool and a turning spindle to follow cuts from move to move. The rest check
 * captured moves and the rate limit on the profile trace. Alarms pile up in the state, so tests
 * clear them before checking the next step.
 */
#include "app/lathe/machine/tests/MachineFixture.h"

#include <algorithm>

namespace dorvilex::lathe::testing {
namespace {

// The default tool puts the tip at carriage + (45, 0, 85).
Point3 carriageFor(const Point3& tip) { return {tip.x - 45, tip.y, tip.z - 85}; }

class MotionTest : public MachineTest {
protected:
    ChannelRig& rig1() { return state.rig(1); }
    void moveTip(const Point3& tip, ToolPathType kind = ToolPathType::rapid)
    {
        state.motion.moveActiveTool(carriageFor(tip), kind);
    }
    // Lists the codes in the order the alarms are held, so comparing with a one-element vector
    // also proves that no second alarm was raised.
    std::vector<AlarmCode> codes() const
    {
        std::vector<AlarmCode> out;
        for (const auto& a : state.status.alarms())
            out.push_back(a.code);
        return out;
    }
};

TEST_F(MotionTest, TravelBoundsAreInclusive)
{
    state.motion.moveActiveTool({230, 0, -500}, ToolPathType::rapid);
    EXPECT_EQ(rig1().toolPosition, (Point3{230, 0, -500}));
    // A thousandth past the X limit drops the whole move; the tool is not brought to the limit.
    state.motion.moveActiveTool({230.001, 0, -500}, ToolPathType::rapid);
    EXPECT_EQ(rig1().toolPosition, (Point3{230, 0, -500}));
    EXPECT_TRUE(logged("🔚 FINE CORSA: carrello="));
    // The dropped move is an alarm: the tool stays where it is.
    ASSERT_EQ(codes(), (std::vector<AlarmCode>{AlarmCode::overtravel}));
    EXPECT_EQ(state.status.alarms()[0].displayCode().rfind("OT0001:", 0), 0u);
    EXPECT_FALSE(state.status.alarms()[0].line);  // outside a run
    state.status.clearAlarms();
    // Z is checked at the tip: -1600 - 85 at the carriage is still inside.
    state.motion.moveActiveTool({0, 0, -1685}, ToolPathType::rapid);
    EXPECT_EQ(rig1().toolPosition.z, -1685.0);
}

TEST_F(MotionTest, JawZoneAllowsOnlyEscapingMoves)
{
    moveTip({75, 0, 25});
    ASSERT_EQ(codes(), (std::vector<AlarmCode>{AlarmCode::collisionChuck}));
    EXPECT_EQ(state.status.alarms()[0].message, LatheText{}("lathe.al_collisionChuck", {{"x", "75.00"}}));
    // The tool is still at its starting position, and the refused move has left nothing in the
    // trace either.
    EXPECT_EQ(rig1().toolPosition, (Point3{230, 0, -891}));
    EXPECT_TRUE(rig1().toolPathTrace.empty());

    state.status.clearAlarms();
    // setToolPosition places the tip inside the jaw zone without raising an alarm, which the
    // escape moves below need as their starting point.
    state.motion.setToolPosition(carriageFor({75, 0, 25}));
    moveTip({75, 0, 15});  // retract along -Z
    moveTip({80, 0, 15});  // outward
    EXPECT_TRUE(state.status.alarms().empty());
    EXPECT_EQ(rig1().toolPosition, carriageFor({80, 0, 15}));

    struct Case {
        Point3 tip;
    };
    // Both start from the tip at (80, 0, 15), still in the zone: the first goes back towards +Z
    // and the second goes inward. Each is refused, so the second case starts from the same place
    // as the first.
    for (auto c : {Case{{80, 0, 20}}, Case{{70, 0, 15}}}) {
        state.status.clearAlarms();
        moveTip(c.tip);
        EXPECT_EQ(codes(), (std::vector<AlarmCode>{AlarmCode::collisionChuck}));
        EXPECT_EQ(rig1().toolPosition, carriageFor({80, 0, 15}));
    }
}

TEST_F(MotionTest, BushingIsCheckedFirstOnSlidingHeadstockMachinesOnly)
{
    moveTip({50, 0, 10});
    EXPECT_EQ(codes(), (std::vector<AlarmCode>{AlarmCode::collisionChuck}));
    state.status.clearAlarms();
    // The same tip target now breaks the bushing limit of Z 2, and that alarm is raised alone
    // instead of the chuck one.
    state.config.setMachineType(MachineType::fantinaMobile);
    moveTip({50, 0, 10});
    EXPECT_EQ(codes(), (std::vector<AlarmCode>{AlarmCode::collisionBushing}));
    EXPECT_EQ(state.status.alarms()[0].message,
              LatheText{}("lathe.al_collisionBushing", {{"z", "10.00"}, {"limit", "2.00"}}));
}

TEST_F(MotionTest, TailstockConeAndSubSpindleFace)
{
    state.mounting.setTailstockType(TailstockType::tailstock);
    state.mounting.setTailstockAdvanced(true);
    moveTip({2, 0, -210});
    ASSERT_EQ(codes(), (std::vector<AlarmCode>{AlarmCode::collisionTailstock}));
    // The x in this message is a diameter, 4.0 for a tip at X 2, whereas the chuck message gives
    // the tip's X as it is.
    EXPECT_EQ(state.status.alarms()[0].message,
              LatheText{}("lathe.al_collisionTailstock", {{"z", "-200.0"}, {"x", "4.0"}}));

    state.status.clearAlarms();
    // Puts the tip where the move was just refused, so that the next move starts inside the cone.
    state.motion.setToolPosition(carriageFor({2, 0, -210}));
    moveTip({3, 0, -205});  // outward and towards the stock: leaves the cone
    EXPECT_TRUE(state.status.alarms().empty());
    // Same Z as before but inward, from X 3 to X 1, so it goes deeper into the cone.
    moveTip({1, 0, -205});
    EXPECT_EQ(codes(), (std::vector<AlarmCode>{AlarmCode::collisionTailstock}));

    // Channel 2 never meets the tailstock or the sub-spindle.
    state.status.clearAlarms();
    // The carriage goes to (-43, 0, -295), which gives the slide Z of -295 and the slide X of -43
    // + 150 = 107 checked below.
    state.motion.moveChannelTool(2, carriageFor({2, 0, -210}), ToolPathType::rapid);
    EXPECT_TRUE(state.status.alarms().empty());
    EXPECT_EQ(state.subSpindleSide().slideToolZ(), -295.0);
    EXPECT_EQ(state.subSpindle.subSpindleXPosition, 107.0);  // the slide carries turret 2: X + 150

    // Sub-spindle face with a sub-spindle on a chuck lathe: -(3081 - 81 - 0) = -3000.
    state.mounting.setTailstockType(TailstockType::subSpindle);
    state.motion.setToolPosition({0, 0, -500});
    // Well short of the face at -3000 and just inside the tip's travel limit of -1600, so neither
    // check stops it.
    moveTip({10, 0, -1599});
    EXPECT_TRUE(state.status.alarms().empty());
    // The smaller gap brings the face nearer to the stock. Z -1500 is now refused although -1599
    // was reached a moment ago, and although the move heads back towards the stock.
    state.subSlide.setChuckFaceGap(1500);
    moveTip({10, 0, -1500});
    EXPECT_EQ(codes(), (std::vector<AlarmCode>{AlarmCode::collisionSubSpindle}));
}

TEST_F(MotionTest, ChannelTwoHasItsOwnTravelBoxAndWritesItsSlideBack)
{
    struct Case {
        Point3 carriage;
        bool moves;
    };
    // Channel 2 travels Z -600..2600 at the tip (tip = carriage + 85 in Z).
    for (auto c : {Case{{100, 0, 2515}, true}, Case{{100, 0, 2515.5}, false}, Case{{100, 0, -685}, true},
                   Case{{100, 0, -686}, false}}) {
        // Returns to a known point before each case, so that a refused move cannot match its
        // target by being left over from the case before.
        state.motion.moveChannelTool(2, {100, 0, 0}, ToolPathType::rapid);
        // The tips come to 2600, 2600.5, -600 and -601: the first and third lie exactly on a limit
        // and pass, the others are dropped.
        state.motion.moveChannelTool(2, c.carriage, ToolPathType::rapid);
        EXPECT_EQ(state.toolPosition(2) == c.carriage, c.moves) << c.carriage.z;
    }
    state.motion.moveChannelTool(2, {100, 40, 500}, ToolPathType::rapid);
    EXPECT_EQ(state.subSpindle.subSpindleXPosition, 250.0);
    EXPECT_EQ(state.subSpindleSide().slidePosition().y, 40.0);
    EXPECT_EQ(state.subSpindleSide().slideToolZ(), 500.0);
    // Nothing done on channel 2 has moved channel 1, which still stands at its starting position.
    EXPECT_EQ(state.rig(1).toolPosition, (Point3{230, 0, -891}));
    // Channel 2 meets the jaws too.
    state.status.clearAlarms();
    state.motion.moveChannelTool(2, carriageFor({75, 0, 25}), ToolPathType::rapid);
    EXPECT_EQ(codes(), (std::vector<AlarmCode>{AlarmCode::collisionChuck}));

    // Setting the slide directly limits the values instead of refusing them: X 1000 ends at 380.
    state.subSlide.setSubSlidePosition(1000, -5, 400);
    EXPECT_EQ(state.subSpindleSide().slidePosition().x, 380.0);
    EXPECT_EQ(state.subSpindleSide().slidePosition().z, 0.0);
    EXPECT_EQ(state.subSpindleSide().slidePosition().y, 150.0);
}

// The slide X notifies as it is written back; the listeners must not see the
// new X with the old Z and Y of channel 2's tool.
TEST_F(MotionTest, ChannelTwoListenersNeverSeeAHalfWrittenPosition)
{
    const Point3 from = state.toolPosition(2);
    const Point3 to{200, 20, 100};
    std::vector<Point3> seen;
    // Rebuilds the tool position from the slide on each notification. The 150 taken off X undoes
    // the offset between slide and turret 2, so the result can be compared with from and to
    // directly.
    core::Subscription watch(state, [&] {
        seen.push_back({state.subSpindle.subSpindleXPosition - 150.0,
                        state.subSpindleSide().slidePosition().y, state.subSpindleSide().slideToolZ()});
    });
    state.motion.moveChannelTool(2, to, ToolPathType::rapid);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), to);
    // A notification that still shows the old position is accepted; a mix such as the new X with
    // the old Z is not.
    for (const auto& p : seen)
        EXPECT_TRUE(p == from || p == to) << p.x << " " << p.y << " " << p.z;
}

TEST_F(MotionTest, TinyMovesLeaveNoTraceButStillNotify)
{
    state.motion.moveActiveTool({100, 0, -500}, ToolPathType::feed);
    ASSERT_EQ(rig1().toolPathTrace.size(), 1u);
    const int before = notifications;
    // The move is 0.0005 long: too short for a trace entry, yet the position is updated and
    // listeners are told once.
    state.motion.moveActiveTool({100.0005, 0, -500}, ToolPathType::feed);
    EXPECT_EQ(rig1().toolPathTrace.size(), 1u);
    EXPECT_EQ(notifications, before + 1);
    EXPECT_EQ(rig1().toolPosition.x, 100.0005);

    // Turning C alone counts as a feed move.
    state.spindle.cAxisAngle = 10;
    state.motion.moveActiveTool({100.0005, 0, -500}, ToolPathType::feed);
    EXPECT_EQ(rig1().lastCAngle, 10.0);
}

TEST(ToolPathTraceTest, KeepsTheNewest5000)
{
    ToolPathTrace trace;
    // One more than the trace holds: entry 0 falls out, index 0 then gives entry 1, and the
    // counter still reads 5001 because it counts appends and not the entries kept.
    for (int i = 0; i < 5001; ++i)
        trace.append({{double(i), 0, 0}, {}, ToolPathType::feed});
    EXPECT_EQ(trace.size(), 5000u);
    EXPECT_EQ(trace.at(0).from.x, 1.0);
    EXPECT_EQ(trace.back().from.x, 5000.0);
    EXPECT_EQ(trace.changeCounter(), 5001u);
}

// Starts with a tool in turret 1 and the spindle turning in its cutting direction, so a feed move
// reaches the scripted removal unless a test changes one of these. The approach is a rapid and
// makes no cut, which leaves the count at 0.
class CutTrackingTest : public MotionTest {
protected:
    CutTrackingTest()
    {
        removal = std::make_shared<ScriptedRemoval>();
        state.setMaterialRemoval(removal);
        state.toolTable.turret(1).addTool(turningTool(1));
        state.spindle.isRotating = true;
        state.spindle.direction = -1;  // M04, as a turning tool wants
        state.motion.moveActiveTool({100, 0, -500}, ToolPathType::rapid);
    }
    // Moves relative to where the tool is now, so repeated calls keep advancing and each one is a
    // real move.
    void feedBy(double dz)
    {
        state.motion.moveActiveTool(rig1().toolPosition + Point3{0, 0, dz}, ToolPathType::feed);
    }
    std::shared_ptr<ScriptedRemoval> removal;
};

TEST_F(CutTrackingTest, CuttingNowLagsFourMovesBehindTheLastRemoval)
{
    removal->removeNext = false;
    feedBy(-1);
    EXPECT_FALSE(rig1().cuttingNow);  // a cut that removes nothing opens no run
    removal->removeNext = true;
    feedBy(-1);
    EXPECT_TRUE(rig1().cuttingNow);
    EXPECT_EQ(rig1().idleMoves, 0);
    removal->removeNext = false;
    std::vector<bool> seen;
    // Three moves without removal still report cutting and the fourth does not. The run itself
    // stays open, because the tool could still cut on each of them.
    for (int i = 0; i < 4; ++i) {
        feedBy(-1);
        seen.push_back(rig1().cuttingNow);
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true, false}));
    EXPECT_TRUE(rig1().cutInProgress);

    const int version = rig1().profileVersion;
    // With cut mode off and no motorized tool, rotation was the last thing that let canCut return
    // true, so the next feed can no longer cut.
    state.spindle.isRotating = false;
    feedBy(-1);  // no longer cuts: the run closes with one transition
    EXPECT_FALSE(rig1().cutInProgress);
    EXPECT_EQ(rig1().idleMoves, 99);
    EXPECT_EQ(rig1().profileVersion, version + 1);
    EXPECT_EQ(rig1().workpiece().transitions.size(), 1u);
    EXPECT_TRUE(logged("⚠️ NO CUT: rig.spindle.isRotating=false, motorized=false, cutMode=false"));

    // Further non-cutting feed moves of the same kind add no line per tick.
    feedBy(-1);
    feedBy(-1);
    const auto noCutLines = std::count_if(
        log.begin(), log.end(), [](const std::string& l) { return l.rfind("⚠️ NO CUT", 0) == 0; });
    EXPECT_EQ(noCutLines, 1);
}

TEST_F(CutTrackingTest, SuppressedCuttingTouchesNothing)
{
    // Two separate conditions are tried: a thread pass being applied, then a workpiece that has
    // been removed. The first is switched off again so that the second is tested alone.
    state.config.setThreadPassApplying(true);
    feedBy(-1);
    EXPECT_EQ(removal->cuts, 0);
    EXPECT_EQ(rig1().profileVersion, 0);
    state.config.setThreadPassApplying(false);
    rig1().workpieceRemoved = true;
    feedBy(-1);
    EXPECT_EQ(removal->cuts, 0);
}

TEST_F(CutTrackingTest, SpindleTurningTheWrongWayRaisesInsteadOfCutting)
{
    state.workZero.enableWorkZeroFrame(1, 1591);
    // A turning tool wants M04: M03 is the wrong way.
    state.spindle.direction = 1;
    // Tip inside the stock: stock Z 100 (machine -1491), radius 40.
    state.motion.moveActiveTool(carriageFor({40, 0, -1491}), ToolPathType::feed);
    EXPECT_EQ(codes(), (std::vector<AlarmCode>{AlarmCode::wrongSpindleDirection}));
    EXPECT_EQ(removal->cuts, 0);
    // The alarm also stops the spindle, besides blocking the cut.
    EXPECT_FALSE(state.spindle.isRotating);
}

TEST_F(CutTrackingTest, DeadToolInMaterialAlarmsOncePerContact)
{
    // Places stock Z 0 at machine Z -1591, so the tip Z of -1491 below is 100 mm along the stock.
    state.workZero.enableWorkZeroFrame(1, 1591);
    state.spindle.isRotating = false;
    state.motion.moveActiveTool(carriageFor({20, 0, -1491}), ToolPathType::feed);
    EXPECT_EQ(codes(), (std::vector<AlarmCode>{AlarmCode::deadToolContact}));
    EXPECT_EQ(rig1().toolPosition, carriageFor({20, 0, -1491}));  // the move completes
    // The latch is what keeps the next feed, still inside the material, from raising the alarm
    // again; leaving the material releases it.
    EXPECT_TRUE(rig1().deadContactLatched);
    state.status.clearAlarms();
    feedBy(-1);
    EXPECT_TRUE(state.status.alarms().empty());
    state.motion.moveActiveTool(carriageFor({80, 0, -1491}), ToolPathType::feed);  // out of the material
    EXPECT_FALSE(rig1().deadContactLatched);
}

TEST_F(MotionTest, CapturedTipMovesWaitForTheRunner)
{
    // While the capture is open, moves are stored instead of carried out. The second replaces the
    // first, and it is kept as a carriage position: tip (90, 0, -400) becomes (45, 0, -485).
    state.captures.beginCapture(1);
    state.motion.moveToolTip({100, 0, -400}, ToolPathType::feed);
    state.motion.moveToolTip({90, 0, -400}, ToolPathType::rapid);
    EXPECT_EQ(rig1().toolPosition, (Point3{230, 0, -891}));
    const auto taken = state.captures.takeCapture(1);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->first, carriageFor({90, 0, -400}));
    EXPECT_EQ(taken->second, ToolPathType::rapid);
    // Taking the capture empties it, so a second take finds nothing.
    EXPECT_FALSE(state.captures.takeCapture(1));

    state.captures.beginSubSpindleCapture();
    state.subSlide.setSubSpindleZ(500);
    EXPECT_EQ(state.subSpindle.subSpindlePosition, 138.0);
    // The captured value is the one requested, while the sub-spindle has stayed at 138. Once it is
    // taken, the next call acts directly again.
    EXPECT_EQ(state.captures.takeSubSpindleCapture(), 500.0);
    state.subSlide.setSubSpindleZ(10);  // raised to the W minimum of 81
    EXPECT_EQ(state.subSpindle.subSpindlePosition, 81.0);
    EXPECT_EQ(state.subSpindleSide().wPosition(), 81.0);
}

TEST_F(MotionTest, ProfileTraceIsRateLimited)
{
    state.motion.notifyProfileMutated();
    // Calls at 0, 999 and 1000 ms: the second falls within a second of the first line and is not
    // logged, the third is. All three still raise the profile version.
    scheduler.advance(core::Milliseconds(999));
    state.motion.notifyProfileMutated();
    scheduler.advance(core::Milliseconds(1));
    state.motion.notifyProfileMutated();
    int lines = 0;
    for (const auto& l : log)
        lines += l.rfind("[profV+] notifyProfileMutated", 0) == 0 ? 1 : 0;
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(state.profileVersion(), 3);
    // The call counts for the active channel's rig, so channel 2 starts its own version at 1.
    state.setActiveChannel(2);
    state.motion.notifyProfileMutated();
    EXPECT_EQ(state.rig(2).profileVersion, 1);
    state.setActiveChannel(1);
}

}  // namespace
}  // namespace dorvilex::lathe::testing
