#include "app/lathe/machine/tests/MachineFixture.h"

namespace dorvilex::lathe::testing {
namespace {

// A lathe with a sub-spindle and a 300 mm bar in chuck 1: the bar's end is
// 3081 - W - 300 from the sub-spindle face.
class TransferTest : public MachineTest {
protected:
    TransferTest()
    {
        state.mounting.setTailstockType(TailstockType::subSpindle);
        state.mounting.setWorkpiece(50.0, 300.0);
        state.transfer.clampChuck1();
    }

    // Puts the end of part 1 `gap` mm from the sub-spindle face (W 2731,
    // the part moved out of the jaws by 50 - gap; exact in binary).
    void placeSubSpindle(double gap)
    {
        state.workZero.setWorkpieceZOffset(1, 50.0 - gap);
        state.subSlide.setSubSpindleZ(2731.0);
    }

    bool loggedLine(std::string_view text) const
    {
        return std::find(log.begin(), log.end(), text) != log.end();
    }
};

TEST_F(TransferTest, M68GripsWhatReachesIntoTheJaws)
{
    struct Row {
        double gap;
        bool grips;
        double gripLength;
        double gripGap;
    };
    for (const Row& r : {Row{49.98, true, 0.02, 49.98}, Row{49.99, false, 0.0, 0.0},
                         Row{0.0, true, 50.0, 0.0}, Row{20.0, true, 30.0, 20.0}}) {
        SCOPED_TRACE(r.gap);
        state.transfer.unclampSubSpindle();
        placeSubSpindle(r.gap);
        log.clear();
        state.transfer.m68Transfer();
        EXPECT_TRUE(state.subSpindle.isClamped);
        EXPECT_EQ(state.subSpindleSide().gripping(), r.grips);
        EXPECT_NEAR(state.subSpindleSide().grip().length, r.gripLength, 1e-9);
        EXPECT_NEAR(state.subSpindleSide().grip().gap, r.gripGap, 1e-9);
        // A grip too short to measure reads no diameter.
        if (r.gripLength >= 10.0) {
            EXPECT_NEAR(state.subSpindleSide().grip().diameter, 50.0, 1e-9);
        }
        if (!r.grips) {
            EXPECT_TRUE(loggedLine("🔒 M68 a vuoto: luce 50.0mm > griffe 50mm"));
        }
    }
}

TEST_F(TransferTest, SlidingHeadstockAlwaysReachesThePart)
{
    for (MachineType type : {MachineType::fantinaMobile, MachineType::fantinaMobileSemplice}) {
        state.config.setMachineType(type);
        state.transfer.unclampSubSpindle();
        state.transfer.m68Transfer();  // W is far away: 2700 mm
        EXPECT_TRUE(state.subSpindleSide().gripping());
        EXPECT_EQ(state.subSpindleSide().grip().length, 50.0);
    }
}

TEST_F(TransferTest, HandOverAndReturnTurnThePartEndForEnd)
{
    // A thread and a radial hole near the chuck end of the bar, a face hole.
    WorkpieceGeometry& bar = state.rig(1).workpiece();
    bar.threads.push_back({10.0, 30.0, 1.5, 25.0, 24.0, 0.9, true, 60.0});
    bar.radialHoles.push_back(radialHole(10.0, 30.0));
    bar.radialHolesVersion = 3;
    bar.faceHoles.push_back(FaceHole{});
    bar.outerProfile.back().r = 20.0;  // the free end turned down

    // M11 before M68 only opens the chuck.
    state.transfer.unclampChuck1();
    EXPECT_FALSE(state.subSpindleSide().partTransferred());
    EXPECT_FALSE(state.rig(1).workpieceRemoved);
    state.transfer.clampChuck1();

    placeSubSpindle(0.0);
    state.transfer.m68Transfer();
    state.transfer.unclampChuck1();
    const SubSpindleSide& side = state.subSpindleSide();
    ASSERT_TRUE(side.part());
    EXPECT_TRUE(side.partTransferred());
    EXPECT_TRUE(side.handOverDone());
    EXPECT_TRUE(state.rig(1).workpieceRemoved);
    EXPECT_FALSE(state.rig(2).workpieceRemoved);
    EXPECT_EQ(&state.rig(2).workpiece(), side.part().get());
    ASSERT_TRUE(side.transferredPartSnapshot());
    EXPECT_NE(side.transferredPartSnapshot().get(), side.part().get());

    const WorkpieceGeometry& part = *side.part();
    EXPECT_EQ(part.length, 300.0);
    EXPECT_EQ(part.outerRadiusAt(0.0), 20.0);  // the turned end now faces the sub-spindle chuck
    ASSERT_EQ(part.threads.size(), 1u);
    EXPECT_EQ(part.threads[0].zStart, 270.0);
    EXPECT_EQ(part.threads[0].zEnd, 290.0);
    ASSERT_EQ(part.radialHoles.size(), 1u);
    EXPECT_EQ(part.radialHoles[0].z, 290.0);
    EXPECT_EQ(part.radialHoles[0].angle, 330.0);
    EXPECT_EQ(part.radialHolesVersion, 3);
    EXPECT_TRUE(part.faceHoles.empty());
    EXPECT_EQ(state.rig(2).stock.gripLength, 50.0);
    EXPECT_EQ(state.rig(2).workpieceZOffset, 0.0);
    state.workZero.setWorkpieceZOffset(1, 0.0);

    // A second M68 grips part 2 again and never the empty chuck 1.
    state.transfer.m68Transfer();
    EXPECT_TRUE(state.subSpindleSide().gripping());
    EXPECT_TRUE(loggedLine("🔒 M68: pezzo 2 in presa Ø50.0"));

    // Back: out of reach of chuck 1, M10 only writes why.
    state.subSlide.setSubSpindleZ(81.0);
    state.transfer.clampChuck1();
    EXPECT_FALSE(side.mainChuckGripsReturningPart());
    EXPECT_TRUE(loggedLine("🔒 M10: pezzo 2 fuori dalle griffe 1 (luce 2700.0mm)"));
    state.subSlide.setSubSpindleZ(2731.0 + 50.0 - 10.0);
    state.workZero.enableWorkZeroFrame(1, 1591.0);
    state.transfer.clampChuck1();
    ASSERT_TRUE(side.mainChuckGripsReturningPart());
    EXPECT_EQ(side.returnGrip().length, 40.0);
    state.transfer.unclampSubSpindle();
    EXPECT_FALSE(side.part());
    EXPECT_TRUE(state.rig(2).workpieceRemoved);
    EXPECT_FALSE(state.rig(1).workpieceRemoved);
    EXPECT_EQ(state.rig(1).workpiece().outerRadiusAt(300.0), 20.0);  // end for end again
    EXPECT_EQ(state.rig(1).workpieceZOffset, 10.0);
    EXPECT_EQ(state.slidingHeadstock.gripLength, 40.0);
    EXPECT_EQ(state.rig(1).workOffsets.active().offset.z, 10.0 + 300.0 - 1591.0);
    EXPECT_FALSE(side.partTransferred());
    EXPECT_GT(side.returnGrip().diameter, 0.0);  // kept for the display
    EXPECT_TRUE(loggedLine("🔓 M69 ritorno: pezzo al mandrino 1, presa 40.0mm, Posiz.Z 10.0"));
}

TEST_F(TransferTest, M69WithoutAGrippingChuckOnlyOpensTheSubSpindle)
{
    placeSubSpindle(0.0);
    state.transfer.m68Transfer();
    state.transfer.unclampChuck1();
    state.transfer.unclampSubSpindle();
    EXPECT_FALSE(state.subSpindle.isClamped);
    EXPECT_FALSE(state.subSpindleSide().partTransferred());
    EXPECT_TRUE(state.subSpindleSide().part());
}

TEST_F(TransferTest, WithoutASubSpindleOnlyTheChuckFlagsMove)
{
    state.mounting.setTailstockType(TailstockType::tailstock);
    state.transfer.m68Transfer();
    EXPECT_FALSE(state.subSpindle.isClamped);
    state.transfer.unclampChuck1();
    EXPECT_FALSE(state.workholding().chuckClamped());
    EXPECT_FALSE(state.subSpindleSide().partTransferred());
    state.transfer.clampChuck1();
    EXPECT_TRUE(state.workholding().chuckClamped());
}

TEST_F(TransferTest, M68DropsAnEarlierPartWhenPartOneIsInReach)
{
    state.mounting.setSubSpindlePart(stockOf(10.0, 40.0));
    state.transfer.m68Transfer();  // part 1 far away: grips its own part
    EXPECT_EQ(state.subSpindleSide().part()->length, 40.0);
    EXPECT_TRUE(loggedLine("🔒 M68: pezzo 2 in presa Ø20.0"));

    state.transfer.unclampSubSpindle();
    placeSubSpindle(5.0);
    state.transfer.m68Transfer();
    EXPECT_FALSE(state.subSpindleSide().part());
    EXPECT_TRUE(state.subSpindleSide().gripping());
    EXPECT_EQ(state.subSpindleSide().grip().length, 45.0);
}

TEST(WorkpieceTransferTest, BoreOpenAtTheFarEndBecomesAStraightBore)
{
    WorkpieceGeometry s = WorkpieceGeometry::cylinder(30.0, 20.0, 100.0);
    s.innerProfile[10].r = 8.0;
    const WorkpieceGeometry t = s.mirroredForTransfer();
    ASSERT_EQ(t.innerProfile.size(), 2u);
    EXPECT_EQ(t.innerProfile[0].r, 8.0);
    EXPECT_EQ(t.innerProfile[1].z, 100.0);

    // A blind bore (not reaching the far end) does not follow.
    WorkpieceGeometry blind = WorkpieceGeometry::cylinder(30.0, 0.0, 100.0);
    blind.innerProfile = {{60.0, 5.0}, {100.0 - 1.0, 5.0}};
    EXPECT_TRUE(blind.mirroredForTransfer().innerProfile.empty());
}

TEST(WorkpieceTransferTest, FacedStockKeepsItsFaceLengthAndCache)
{
    WorkpieceGeometry s = WorkpieceGeometry::cylinder(25.0, 0.0, 100.0);
    s.faceZ = 90.0;
    s.version = 7;
    std::vector<SectionStation> cache(201);
    for (std::size_t j = 0; j < cache.size(); ++j)
        cache[j] = {{0.0, static_cast<double>(j)}};
    s.sectionCache = cache;
    s.radialSlots.push_back(slotThrough({{95.0, 0.0, 1.0}}));
    s.radialSlots.push_back(slotThrough({{20.0, 90.0, 1.0}, {30.0, 100.0, 1.0}}));

    const WorkpieceGeometry t = s.mirroredForTransfer();
    EXPECT_EQ(t.length, 90.0);
    EXPECT_EQ(t.outerProfile.front().z, 0.0);
    EXPECT_EQ(t.outerProfile.back().z, 90.0);
    ASSERT_EQ(t.radialSlots.size(), 1u);  // the slot beyond the face went with the facing
    EXPECT_EQ(t.radialSlots[0].points[0][0], 70.0);
    EXPECT_EQ(t.radialSlots[0].points[0][1], 270.0);
    EXPECT_TRUE(t.radialSlots[0].closed);
    ASSERT_FALSE(t.sectionCache.empty());
    ASSERT_EQ(t.sectionCache.size(), 181u);
    // Station 0 of the new part is station 180 (Z 90) of the old one.
    EXPECT_EQ(t.sectionCache[0][0].hi, 180.0);
    EXPECT_EQ(t.sectionCache[180][0].hi, 0.0);
    EXPECT_EQ(t.sectionCacheVersion, t.version);

    const WorkpieceGeometry c = s.copy();
    EXPECT_EQ(c.radialSlots.size(), 2u);
    EXPECT_FALSE(c.radialSlots[0].closed);
    EXPECT_EQ(c.version, 7);
    EXPECT_EQ(c.sectionCache.size(), 201u);
}

// --- interlocks and operator hooks ----------------------------------------

TEST_F(MachineTest, SpindleStartInterlockReportsTheFirstFailingCheck)
{
    struct Row {
        bool power, cover, selector, clamped;
        std::optional<AlarmCode> alarm;
    };
    const std::vector<Row> rows = {
        {false, true, true, false, AlarmCode::mainPowerOff},
        {true, true, true, true, AlarmCode::spindleGuardOpen},
        {true, true, false, true, std::nullopt},  // cover open, selector off: may run
        {true, false, true, false, AlarmCode::chuckNotClamped},
        {true, false, true, true, std::nullopt},
    };
    for (const Row& r : rows) {
        core::ManualScheduler clock;
        LatheState s(clock);
        s.guarding.setMainPower(r.power);
        s.guarding.setSpindleCoverOpen(r.cover);
        s.guarding.setGuardSelector(r.selector);
        s.mounting.clampChuck(r.clamped);
        s.coolant.isExternalOn = true;
        EXPECT_EQ(s.drives.checkSpindleStart(), !r.alarm);
        EXPECT_EQ(s.spindle.isRotating, !r.alarm);
        ASSERT_EQ(s.status.alarms().size(), r.alarm ? 1u : 0u);
        if (r.alarm) {
            EXPECT_EQ(s.status.alarms()[0].code, *r.alarm);
            EXPECT_FALSE(s.coolant.isExternalOn);  // an error alarm stops motors and coolant
        }
    }
    // A spindle already turning stays on: no second toggle.
    state.mounting.clampChuck(true);
    ASSERT_TRUE(state.drives.checkSpindleStart());
    ASSERT_TRUE(state.drives.checkSpindleStart());
    EXPECT_TRUE(state.spindle.isRotating);
}

TEST_F(MachineTest, ChuckFaceGapTakesOnlyFiniteNewValues)
{
    EXPECT_EQ(state.subSpindleSide().wPosition(), 81.0);
    notifications = 0;
    for (double bad : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), 3081.005, 6200.5})
        state.subSlide.setChuckFaceGap(bad);
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(state.subSpindleSide().chuckFaceGap(), 3081.0);

    state.subSlide.setChuckFaceGap(3100.0);
    EXPECT_EQ(state.subSpindleSide().wPosition(), 100.0);  // W stays at its bound
    EXPECT_EQ(notifications, 1);
}

TEST_F(MachineTest, SpindleDirectionNotifiesOnlyOnAChange)
{
    int spindleNotes = 0;
    core::Subscription s(state.spindle, [&] { ++spindleNotes; });
    state.spindle.setDirection(5);
    EXPECT_EQ(spindleNotes, 0);
    state.spindle.setDirection(-3);
    EXPECT_EQ(state.spindle.direction, -1);
    EXPECT_EQ(spindleNotes, 1);
}

}  // namespace
}  // namespace dorvilex::lathe::testing
