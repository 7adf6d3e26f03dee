/*
 * Checks the lathe state's readout and setup rules through its sub-models. The readout tests place
 * the tool, switch frames, axis signs or the active channel, then compare the displayed X and Z.
 * The setup tests change stock, clamping or machine type and look at what follows in work offsets,
 * sub-spindle position, grip diameter and alarms. Both suite names are aliases of one fixture,
 * which supplies the state, the scheduler and the log used below. Steps inside a test build on one
 * another, so reordering them changes the expected numbers. The last test covers JSON defaults and
 * needs no machine.
 */
#include "app/lathe/machine/tests/MachineFixture.h"

namespace dorvilex::lathe::testing {
namespace {

using ReadoutTest = MachineTest;
using SetupTest = MachineTest;

TEST_F(ReadoutTest, DisplayedPositionsOfBothChannels)
{
    // Frame off: machine coordinates, diameter X, no tool geometry.
    state.motion.setToolPosition({25, 0, -891});
    // X is shown as a diameter, 2 * 25 = 50. Z is counted from the other end of the 1591 span,
    // -891 + 1591 = 700.
    auto d = state.displayPosition(1);
    EXPECT_EQ(d.x, 50.0);
    EXPECT_EQ(d.z, 700.0);

    // The tool position set above belongs to channel 1. Channel 2 still stands at its own radius
    // of 230, shown as 460.
    auto ch2 = state.displayPosition(2);
    EXPECT_EQ(ch2.x, 460.0);
    EXPECT_EQ(ch2.z, 700.0);

    // Frame on: relative to the work offset, tool geometry included.
    state.workZero.enableWorkZeroFrame(1, 1591);
    state.motion.setToolPosition({25, 0, -100});
    state.tooling.setWorkOffset(0, {0, 0, -200});
    // X is 140 = 2 * (25 + 45), so the tool adds 45 to the radius. Z is measured from the work
    // offset: -100 - (-200) + 85 = 185, where 85 is the tool's share.
    d = state.displayPosition(1);
    EXPECT_EQ(d.x, 140.0);
    EXPECT_EQ(d.z, 185.0);

    // The machine display leaves out the work offset of -200 but keeps the tool's 85, even though
    // the frame is still on.
    state.config.setMcsDisplay(true);
    d = state.displayPosition(1);
    EXPECT_EQ(d.z, -100.0 + 85.0 + 1591.0);
}

TEST_F(ReadoutTest, ChannelTwoSignsOverrideOnlyChannelTwo)
{
    // No sign has been set yet, so both lookups fall back to positive.
    EXPECT_EQ(state.config.axisSignFromConfig("verticale"), 1);
    EXPECT_EQ(state.axisSign(2, "verticale"), 1);
    EXPECT_TRUE(state.isAxisPositive(2, "verticale"));

    // A channel 2 sign flips that channel's readout, 460 to -460. Channel 1 has to stay at +50,
    // which the next two lines check.
    state.config.setAxisSigns(2, {{"radiale", false}});
    EXPECT_EQ(state.displayPosition(2).x, -460.0);
    state.motion.setToolPosition({25, 0, -891});
    EXPECT_EQ(state.displayPosition(1).x, 50.0);

    // The general axis configuration is what reverses channel 1: the same tool position now reads
    // -50.
    state.config.setAxisConfigs({AxisConfig{"X", "radiale", false, -1000, 1000}});
    EXPECT_EQ(state.displayPosition(1).x, -50.0);
}

TEST_F(ReadoutTest, ChannelOneReadoutTakesTheActiveTurretsTool)
{
    LatheTool t1 = turningTool(1);
    LatheTool t2 = turningTool(1);
    // The tools differ only in X geometry, so the readout tells which turret's tool was taken.
    t2.baseGeometryX = 10;
    state.toolTable.turret(1).addTool(t1);
    state.toolTable.turret(2).addTool(t2);
    state.workZero.enableWorkZeroFrame(1, 1591);
    state.workZero.enableWorkZeroFrame(2, 562);
    state.motion.setToolPosition({25, 0, -100});
    EXPECT_EQ(state.displayPosition(1).x, 140.0);
    // The slide does not move here. Channel 1's readout drops from 2 * (25 + 45) = 140 to 2 * (25
    // + 10) = 70 because turret 2's tool is now the active one.
    state.setActiveChannel(2);
    EXPECT_EQ(state.displayPosition(1).x, 70.0);
    EXPECT_EQ(state.displayPosition(2).x, 2 * (230.0 + 10.0));
    state.setActiveChannel(1);
}

TEST_F(SetupTest, WorkOffsetSeatsOnTheFace)
{
    state.workZero.enableWorkZeroFrame(1, 1591);
    state.mounting.setWorkpiece(60, 300);
    // Offset Z before and after seating. The face of the 300 mm stock lies at 300 - 1591 = -1291.
    // An offset of 0, or of minus the stock length, is moved there, while -50 counts as set on
    // purpose and stays.
    struct Case {
        double before;
        double after;
    };
    for (auto c : {Case{0, -1291}, Case{-300, -1291}, Case{-50, -50}}) {
        state.tooling.setWorkOffset(0, {0, 0, c.before});
        state.workZero.seatWorkOffsetOnFace();
        EXPECT_EQ(state.rig(1).workOffsets.active().offset.z, c.after) << c.before;
    }
    // The offset follows the workpiece's current face and not the stock length: 298 - 1591 =
    // -1293. Setting a Z offset of 0 afterwards brings back 300 - 1591.
    state.rig(1).workpiece().faceZ = 298;
    state.workZero.setWorkOffsetZToFace(1);
    EXPECT_EQ(state.rig(1).workOffsets.active().offset.z, -1293.0);
    state.workZero.setWorkpieceZOffset(1, 0);
    EXPECT_EQ(state.rig(1).workOffsets.active().offset.z, -1291.0);
}

TEST_F(SetupTest, NewStockMovesAnOffsetThatSatOnTheOldFace)
{
    int saves = 0;
    state.saving.setSaveHandler([&] { ++saves; });
    state.workZero.enableWorkZeroFrame(1, 1591);
    state.workZero.seatWorkOffsetOnFace();  // 200 mm stock: -1391
    EXPECT_EQ(state.rig(1).workOffsets.active().offset.z, -1391.0);
    state.config.setMachineType(MachineType::fantinaMobile);
    // Left running so that the check below can show that mounting new stock stops the spindle.
    state.spindle.isRotating = true;
    state.mounting.setWorkpiece(50, 300);
    // A new stock keeps the machine type unless one is given.
    EXPECT_EQ(state.machineType(), MachineType::fantinaMobile);
    EXPECT_EQ(state.slidingHeadstock.gripLength, 50.0);
    EXPECT_EQ(state.slidingHeadstock.workingDistance, 400.0);
    EXPECT_EQ(state.slidingHeadstock.lunghezzaBussola, 25.0);
    // The offset sat on the old face at 200 - 1591, so it moves along to 300 - 1591. The caller
    // does not have to seat it again.
    EXPECT_EQ(state.rig(1).workOffsets.active().offset.z, -1291.0);
    EXPECT_FALSE(state.spindle.isRotating);
    EXPECT_EQ(state.rig(1).workpiece().firstOuterRadius(0), 25.0);
    EXPECT_GE(saves, 1);
}

TEST_F(SetupTest, SubSpindleStopsAtThePartFace)
{
    state.mounting.setTailstockType(TailstockType::subSpindle);
    state.mounting.setWorkpiece(50, 300);
    // The alarm count is the running total and not the number raised by that call. Being 0.5 over
    // the limit is cut back silently, being 9 over raises an alarm, and the same request repeated
    // adds no second one.
    struct Case {
        double requested;
        double result;
        std::size_t alarms;
    };
    // Limit: 3081 - (0 + 300) = 2781.
    for (auto c : {Case{2781.5, 2781, 0}, Case{2790, 2781, 1}, Case{2790, 2781, 1}}) {
        EXPECT_EQ(state.subSlide.limitSubSpindleAdvance(c.requested), c.result) << c.requested;
        EXPECT_EQ(state.status.alarms().size(), c.alarms);
    }
    EXPECT_EQ(state.status.alarms()[0].message, LatheText{}("lathe.al_subSpindleCrash", {{"w", "2781.0"}}));
    // A request well inside the limit passes unchanged and releases the latch that held back the
    // repeated alarm.
    EXPECT_EQ(state.subSlide.limitSubSpindleAdvance(50), 50.0);
    EXPECT_FALSE(state.subSpindleSide().crashLatched());
}

TEST_F(SetupTest, SubSpindleRefusesToPushIntoAClampedPart)
{
    // Without a sub-spindle tailstock the move still runs and is logged. The start must have been
    // 76, since 76 + 5 = 81.
    state.subSlide.moveSubSpindleW(5);
    EXPECT_EQ(state.subSpindleSide().wPosition(), 81.0);
    EXPECT_TRUE(logged("[W] moveSubSpindleW delta:5.0 | type:TailstockType.none | pos:81.0"));
    EXPECT_EQ(log.size(), 1u);

    state.mounting.setTailstockType(TailstockType::subSpindle);
    // Both chucks have to be closed for the refusal. The move of -10 then leaves W at 81 and
    // raises the conflict alarm, while +10 is allowed because it leads away from the part.
    state.subSpindle.isClamped = true;
    state.mounting.clampChuck(true);
    state.subSlide.moveSubSpindleW(-10);
    EXPECT_EQ(state.subSpindleSide().wPosition(), 81.0);
    ASSERT_EQ(state.status.alarms().size(), 1u);
    EXPECT_EQ(state.status.alarms()[0].code, AlarmCode::chuckConflict);
    state.subSlide.moveSubSpindleW(10);
    EXPECT_EQ(state.subSpindleSide().wPosition(), 91.0);
    EXPECT_EQ(state.subSpindle.subSpindlePosition, 91.0);
}

TEST_F(SetupTest, GrippedDiameter)
{
    const auto bar = WorkpieceGeometry::cylinder(25, 0, 100);
    EXPECT_EQ(state.mounting.profileDiameterInZone(bar, false, 0, 30), 50.0);
    // A zone only 1.5 long gives no diameter, and neither does an internal grip on a solid bar.
    // Both come back as 0.
    EXPECT_EQ(state.mounting.profileDiameterInZone(bar, false, 0, 1.5), 0.0);
    EXPECT_EQ(state.mounting.profileDiameterInZone(bar, true, 0, 30), 0.0);

    struct Case {
        bool internal;
        double chuck2;
        double expected;
    };
    // The chuck diameter bounds what the profile gives. An external grip takes the smaller of 50
    // and 30, an internal grip stays at 50, and a chuck diameter of 0 sets no bound.
    for (auto c : {Case{false, 30, 30}, Case{true, 30, 50}, Case{false, 0, 50}}) {
        state.mounting.setSubSpindlePart(StockSetup{.radius = 25, .length = 100, .gripLength = 30});
        state.rig(2).stock.internalGrip = c.internal;
        state.mounting.setChuckGripDiameter(Spindle::sub, c.chuck2);  // sub-spindle open: stored only
        if (c.internal) {
            // An internal grip on a tube of bore 50 finds 50, then the chuck's bound.
            state.mounting.setSubSpindlePart(StockSetup{.radius = 30,
                                                        .length = 100,
                                                        .tubular = true,
                                                        .innerDiameter = 50,
                                                        .gripLength = 30,
                                                        .internalGrip = true});
        }
        // With the sub-spindle open nothing has computed the grip so far, so it is asked for
        // explicitly.
        state.mounting.subSpindleGripDiameter();
        EXPECT_EQ(state.subSpindleSide().grip().diameter, c.expected) << c.internal << " " << c.chuck2;
        EXPECT_TRUE(state.subSpindleSide().gripping());
    }
}

TEST_F(SetupTest, ChuckTwoDiameterRecomputesOnlyAClampedGrip)
{
    state.mounting.setSubSpindlePart(StockSetup{.radius = 25, .length = 100, .gripLength = 30});
    state.mounting.setChuckGripDiameter(Spindle::sub, 30);  // sub-spindle open: stored only
    EXPECT_EQ(state.workholding().gripDiameter(Spindle::sub), 30.0);
    EXPECT_EQ(state.subSpindleSide().grip().diameter, 0.0);
    state.subSpindle.isClamped = true;
    state.mounting.subSpindleGripDiameter();
    EXPECT_EQ(state.subSpindleSide().grip().diameter, 30.0);
    // Now that the sub-spindle is clamped, the setter alone updates the grip, without another call
    // to subSpindleGripDiameter.
    state.mounting.setChuckGripDiameter(Spindle::sub, 40);
    EXPECT_EQ(state.subSpindleSide().grip().diameter, 40.0);
}

TEST_F(SetupTest, DisposeCancelsTheHomingTimer)
{
    int ticks = 0;
    state.panelTimers.setHomingTimer(scheduler.repeating(core::Milliseconds(20), [&] { ++ticks; }));
    // 40 ms at a 20 ms period gives two ticks. The further 100 ms after dispose must add none.
    scheduler.advance(core::Milliseconds(40));
    state.dispose();
    scheduler.advance(core::Milliseconds(100));
    EXPECT_EQ(ticks, 2);
    state.coolant.allOff();
    EXPECT_EQ(notifications, 0);  // the state no longer hears its sub-models
}

TEST_F(SetupTest, MachineTypeSetsGeometryAndSubSpindleRange)
{
    // A machine type also resets the tool position and the sub-spindle's X range, here 140 to 350.
    // The next type widens it to 20 to 380, so limits set earlier do not survive a change of type.
    state.config.setMachineType(MachineType::fantinaMobileSemplice);
    EXPECT_EQ(state.machineGeometry().zMinTravel, -100.0);
    EXPECT_EQ(state.rig(1).toolPosition, (Point3{180, 180, -3}));
    EXPECT_EQ(state.subSpindle.xMin, 140.0);
    EXPECT_EQ(state.subSpindle.xMax, 350.0);
    state.config.setMachineType(MachineType::mandrinoTornio);
    EXPECT_EQ(state.machineGeometry().safetyMarginZ, 3.0);
    EXPECT_EQ(state.subSpindle.xMax, 380.0);
    EXPECT_EQ(state.subSpindle.xMin, 20.0);

    // Comparing the whole JSON catches a change in any serialised geometry field, not just the
    // ones named above.
    const auto before = state.machineGeometry().toJson();
    state.config.setAxisConfigs({AxisConfig{"Y", "verticale", true, -1000, 1000}});
    EXPECT_EQ(state.machineGeometry().toJson(), before);
    EXPECT_FALSE(logged("✅ setAxisConfigs"));
}

TEST(JawConfigurationTest, JsonRoundTripWithDefaultsForMissingKeys)
{
    JawConfiguration c;
    c.type = JawType::soft;
    c.ringLengthMM = 12;
    c.jawKitIndex = 3;
    EXPECT_EQ(JawConfiguration::fromJson(c.toJson()), c);
    // The type "hard" reads as standard, a whole number written as 4.0 is accepted for the integer
    // index, and the missing ring length becomes 40.
    const auto partial
        = JawConfiguration::fromJson(nlohmann::ordered_json{{"type", "hard"}, {"jawKitIndex", 4.0}});
    EXPECT_EQ(partial.type, JawType::standard);
    EXPECT_EQ(partial.ringLengthMM, 40.0);
    EXPECT_EQ(partial.jawKitIndex, 4);
    EXPECT_EQ(AxisConfig::fromJson(nlohmann::ordered_json::object()).function, "orizzontale");
}

}  // namespace
}  // namespace dorvilex::lathe::testing
