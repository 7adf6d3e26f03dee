/*
 * Checks the lathe state through its sub-models, and beside it the stock cylinder and a few text
 * helpers. The fixture supplies the state, a notification count and the log. Some tests compare
 * exact counts or build on the value left by an earlier step, so the order of calls within a test
 * matters.
 */
#include "app/lathe/machine/LatheStateJson.h"
#include "app/lathe/machine/tests/MachineFixture.h"

namespace dorvilex::lathe::testing {
namespace {

using StateTest = MachineTest;

// While channel 2 is active, changes only mark a notification as pending; the switch back to
// channel 1 delivers them as one. A second switch finds nothing pending, so the count stays 1.
TEST_F(StateTest, ChangesOnChannelTwoAreDeliveredOnceBackOnChannelOne)
{
    state.setActiveChannel(2);
    state.setProgramText(1, "G0 X10");
    state.spindle.setSpindleSpeed(500);
    state.mounting.setMaterialType(1, WorkpieceMaterialType::brass);
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(state.notificationPending());
    state.setActiveChannel(1);
    EXPECT_EQ(notifications, 1);
    state.setActiveChannel(1);
    EXPECT_EQ(notifications, 1);
    // 3 is not a channel: state and tool table both end on 1.
    state.setActiveChannel(3);
    EXPECT_EQ(state.activeChannel(), 1);
    EXPECT_EQ(state.toolTable.activeChannel(), 1);
}

TEST_F(StateTest, NewStateStartsWithTheDocumentedMachine)
{
    EXPECT_EQ(state.subSpindleSide().wPosition(), 81.0);
    EXPECT_EQ(state.subSpindleSide().chuckFaceGap(), 3081.0);
    EXPECT_EQ(state.toolPosition(2), (Point3{230, 0, 138}));
    EXPECT_EQ(state.rig(1).toolPosition, (Point3{230, 0, -891}));
    EXPECT_EQ(state.machineType(), MachineType::mandrinoTornio);
    EXPECT_EQ(state.machineGeometry().zMinTravel, -1600.0);
    EXPECT_EQ(state.machineGeometry().safetyMarginZ, 2.0);
    EXPECT_EQ(state.machineGeometry().safetyMarginX, 1.0);
    const auto j = toJson(state);
    EXPECT_FALSE(j.contains("controlName"));
    EXPECT_FALSE(j.contains("programDialect"));
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items())
        keys.push_back(k);
    // Comparing vectors fixes the order of the keys as well as their names; ordered_json keeps
    // insertion order.
    EXPECT_EQ(keys, (std::vector<std::string>{"geometry", "rotationSpeed", "toolPosition", "workOffsets",
                                              "workOffsets2", "toolTable", "channel1Code", "channel2Code",
                                              "jawConfiguration", "workpieceRemoved"}));
    state.config.setControl(std::nullopt, "0i-TF");
    state.config.setProgramDialect(EngineDialect::siemens);
    EXPECT_EQ(toJson(state)["programDialect"], "siemens");
    EXPECT_EQ(toJson(state)["controlName"], "0i-TF");
}

TEST(Cylinder, PointCountFollowsLengthWithinBounds)
{
    struct Case {
        double length;
        std::size_t points;
    };
    // Points are segments plus one: length 200 gives 100 segments, length 20 asks for 10 and gets
    // 50, length 1000 asks for 500 and gets 200.
    for (auto c : {Case{200, 101}, Case{20, 51}, Case{1000, 201}}) {
        const auto w = WorkpieceGeometry::cylinder(25, 0, c.length);
        EXPECT_EQ(w.outerProfile.size(), c.points) << c.length;
        EXPECT_TRUE(w.innerProfile.empty());
        EXPECT_EQ(w.outerProfile.back().z, c.length);
        EXPECT_EQ(w.faceZ, c.length);
    }
    const auto def = WorkpieceGeometry::cylinder();
    EXPECT_DOUBLE_EQ(def.outerProfile[1].z - def.outerProfile[0].z, 2.0);
    // The second argument is a diameter, so 20 gives a bore radius of 10.
    const auto tube = WorkpieceGeometry::cylinder(25, 20, 100);
    EXPECT_EQ(tube.innerProfile.size(), 51u);
    EXPECT_EQ(tube.innerRadiusAt(50), 10.0);
    EXPECT_EQ(tube.toJson()["radialSegments"], 32);
}

TEST(ControlDisplayName, StripsALeadingBrand)
{
    // The brand is matched without regard to case, and the separators after it go too. With no
    // brand the text returns unchanged, outer spaces included.
    EXPECT_EQ(controlDisplayName("FANUC", "fanuc - 0i-TF"), "0i-TF");
    EXPECT_EQ(controlDisplayName("Fanuc", "  Fanuc_-31i "), "31i");
    EXPECT_EQ(controlDisplayName("Siemens", "  840D sl "), "840D sl");
    EXPECT_EQ(controlDisplayName("", "  fanuc 0i "), "  fanuc 0i ");
    EXPECT_EQ(latheProgramKey("abc"), "lathe_program_ctl_abc_v1");
}

TEST(StripControlCharacters, KeepsTabsAndLineBreaks)
{
    // Of the 13 characters, \x01, \x7f and \x0b are removed and ten remain.
    EXPECT_EQ(stripControlCharacters(std::string("G0\x01 X1\t\r\n\x7f\x0bZ2", 13)), "G0 X1\t\r\nZ2");
}

TEST_F(StateTest, SubModelChangesReachTheStateListeners)
{
    state.coolant.allOff();
    state.bAxis.setAngle(720);
    EXPECT_EQ(state.bAxis.bAxisAngle, 0.0);
    EXPECT_EQ(notifications, 2);
    EXPECT_TRUE(logged("💧 Tutti i refrigeranti OFF"));
}

TEST_F(StateTest, SettersClampAsTheMachineAllows)
{
    state.spindle.setSpindleSpeed(20000);
    EXPECT_EQ(state.spindle.spindleSpeed, 12000.0);
    state.spindle.setFeedRate(-5);
    EXPECT_EQ(state.spindle.feedRate, 0.0);
    state.liveTool.start(1, true, 15000);
    EXPECT_EQ(state.liveTool.turret(1).speed, 12000.0);
    state.spindle.setCAxisAngle(-90);
    EXPECT_EQ(state.spindle.cAxisAngle, 270.0);
    // A rotating spindle refuses a C-axis angle, so the 270 from the step before stays.
    state.spindle.isRotating = true;
    state.spindle.setCAxisAngle(10);
    EXPECT_EQ(state.spindle.cAxisAngle, 270.0);
    // The lower bounds differ: turret 1 keeps a size of at least 1, turret 2 may have 0.
    state.tooling.setTurretSizes(0, 0);
    EXPECT_EQ(state.rig(1).turretSize, 1);
    EXPECT_EQ(state.rig(2).turretSize, 0);
    state.tooling.setTurretSizes(150, 150);
    EXPECT_EQ(state.rig(1).turretSize, 99);
    EXPECT_EQ(state.rig(2).turretSize, 99);
}

}  // namespace
}  // namespace dorvilex::lathe::testing
