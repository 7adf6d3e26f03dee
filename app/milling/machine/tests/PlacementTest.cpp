/*
 * Checks where the stock, the work zero and the axes end up when the machine is set up or changed.
 * The numbers rest on the default machine: travels of 500, 400 and 300 mm, a 100 by 80 by 30 mm
 * stock and a mechanical vise whose seat lies at Z 60. A change goes in through placement(),
 * stock() or axes(), and its effect is read back from G54, the stock origin and the configuration,
 * which have to stay in step.
 */
#include "app/milling/machine/tests/MillingFixture.h"

namespace dorvilex::milling {
namespace {

using testing::expectPoint;
using Placement = testing::MillingFixture;

TEST_F(Placement, ANewMachineSeatsTheStockOnTheViseAtTheTravelCentre)
{
    // Half of the 500 and 400 mm travels, and the top of the stock: 60 for the seat plus 30 of
    // height.
    expectPoint(state.workOffsets().g54(), 250, 200, 90, "G54");
    EXPECT_EQ(state.axes().x(), 0);
    EXPECT_EQ(state.axes().y(), 0);
    EXPECT_EQ(state.axes().z(), 300);
    EXPECT_EQ(state.toolPosition(), (ToolPose{0, 0, 300, 0, 0}));
    EXPECT_TRUE(state.mainPowerOn());
    EXPECT_FALSE(state.rotaryCenter());
    EXPECT_FALSE(state.benchCenter());
    EXPECT_EQ(state.workpiece().zeroCorner(), MillingWorkZero::center);
    // The list has 48 entries, and the code is 5400 plus the number after P.
    EXPECT_EQ(state.workOffsets().extended.back().name, "G54.1 P48");
    EXPECT_EQ(state.workOffsets().extended.back().code, 5448);
}

TEST(MachineConfig, RangesAndHomeFollowTheOrigin)
{
    MillingMachineConfig c;
    // The range is given with its upper end first.
    EXPECT_EQ(c.xRange(), (std::pair<double, double>{500, 0}));
    c.machineOrigin = MillingMachineOrigin::center;
    EXPECT_EQ(c.xRange(), (std::pair<double, double>{250, -250}));
    EXPECT_EQ(c.travelCenter(7).x, 0);
    // The Z passed in comes back unchanged; only X and Y depend on the origin.
    EXPECT_EQ(c.travelCenter(7).z, 7);

    core::ManualScheduler clock;
    MillingState state(clock);
    state.placement().applyMachineConfig(c);
    EXPECT_EQ(state.homePosition().x, 0);
    EXPECT_EQ(state.homePosition().z, 300);
}

TEST_F(Placement, WorkZeroFollowsTheSeatOnlyWhileItWasOnIt)
{
    const double seated = state.placement().seatedWorkZ();
    state.workOffsets().g54().z = seated + 1e-7;
    state.stock().setViseType(MillingViseType::hydraulic);  // seat 5 mm higher
    EXPECT_NEAR(state.workOffsets().g54().z, 95.0, 1e-9) << "within 1e-6 of the seat: it follows";

    // Now 1e-5 off the seat, ten times the tolerance. The seat drops back by 5 mm, but Z stays at
    // 95.00001 because it no longer counts as seated.
    state.workOffsets().g54().z = state.placement().seatedWorkZ() + 1e-5;
    state.stock().setViseType(MillingViseType::mechanical);
    EXPECT_NEAR(state.workOffsets().g54().z, 95.0 + 1e-5, 1e-9) << "a Z set elsewhere stays";
}

TEST_F(Placement, MovingTheStockClampsToTheTravelsUnlessOnTheRotaryTable)
{
    struct Case {
        double x, cornerX;
    };
    // 500 × 400 machine, 100 × 80 stock: the corner may go from 0 to 400.
    for (const Case c : {Case{-100, 0}, Case{480, 400}, Case{123, 123}}) {
        state.placement().moveWorkpiece(c.x, 50);
        EXPECT_DOUBLE_EQ(state.placement().workOffsetOrigin().x, c.cornerX) << c.x;
        EXPECT_DOUBLE_EQ(state.placement().workOffsetOrigin().y, 50);
    }
    // With 700 mm of stock on 500 mm of travel the highest corner position would be −200, below
    // the lowest. It is raised to 0, which leaves 0 as the only position.
    state.stock().setWorkpieceSize(700, 80, 30);  // wider than the travel
    state.placement().moveWorkpiece(50, 50);
    EXPECT_DOUBLE_EQ(state.placement().workOffsetOrigin().x, 0) << "the upper bound is clamped itself";

    state.stock().setWorkpieceSize(100, 80, 30);
    MillingMachineConfig rotary = state.machineConfig();
    rotary.hasAAxis = true;
    state.placement().applyMachineConfig(rotary);
    // Once the stock sits on the rotary table it may hang over the travels, so the same −100 that
    // was clamped above is kept.
    state.placement().setRotaryCenter(std::nullopt, std::nullopt, 250, 200, 100);
    state.placement().moveWorkpiece(-100, 50);
    EXPECT_DOUBLE_EQ(state.placement().workOffsetOrigin().x, -100);
}

TEST_F(Placement, TravelsWidenOnlyWhenTheSpanDoesNotFit)
{
    state.placement().widenTravels(300, 200, 70, 60);
    EXPECT_EQ(state.machineConfig().travelX, 500);
    EXPECT_EQ(countLines("[MillingState] corse allargate"), 0);

    // 480 is less than the 500 mm travel and still widens it, because the span needs room beyond
    // its own length. The other two axes fit and keep their values, though the log line lists all
    // three.
    state.placement().widenTravels(480, 200, 70, 60);
    EXPECT_EQ(state.machineConfig().travelX, 550);
    EXPECT_EQ(state.machineConfig().travelY, 400);
    EXPECT_EQ(state.machineConfig().travelZ, 300);
    ASSERT_EQ(countLines("[MillingState] corse allargate"), 1);
    EXPECT_EQ(lines.back(), "[MillingState] corse allargate: X 550.0 Y 400.0 Z 300.0");
}

TEST_F(Placement, RotaryCentreIsStoredOnceAndCarriesTheStock)
{
    MillingMachineConfig rotary = state.machineConfig();
    rotary.hasAAxis = true;
    state.placement().applyMachineConfig(rotary);
    EXPECT_TRUE(state.placement().rotaryCenterChanged(std::nullopt, std::nullopt, 300, 180, 120));
    state.placement().setRotaryCenter(std::nullopt, std::nullopt, 300, 180, 120);
    // A shift of 0.005 mm is not a new centre, so small rounding differences do not cause another
    // setup.
    EXPECT_FALSE(state.placement().rotaryCenterChanged(std::nullopt, std::nullopt, 300.005, 180, 120));
    EXPECT_TRUE(state.placement().rotaryCenterChanged(5, 6, 300, 180, 120)) << "a pivot arrives";
    state.placement().setRotaryCenter(5, 6, 300, 180, 120);
    ASSERT_TRUE(state.tiltPivot());
    EXPECT_EQ(state.tiltPivot()->z, 6);

    // The stock sits centred on the table, on the raised seat.
    EXPECT_DOUBLE_EQ(state.placement().workOffsetOrigin().x, 250);
    // The corner lies half a stock away from the centre: 300 − 50 = 250 in X and 180 − 40 = 140 in
    // Y. The table top is 60 above the centre's Z of 120, and G54 adds the 30 mm of stock to reach
    // 210.
    EXPECT_DOUBLE_EQ(state.placement().workOffsetOrigin().y, 140);
    EXPECT_DOUBLE_EQ(state.placement().tableTopZ(), 180);
    EXPECT_DOUBLE_EQ(state.workOffsets().g54().z, 210);
    EXPECT_GE(state.machineConfig().travelZ, 370) << "room above the table";
}

TEST_F(Placement, MainSwitchOffStopsTheMachineAndNotifiesOnce)
{
    state.spindle().setSpeed(1000);
    state.spindle().startCW();
    state.coolant().externalOn();
    state.machineStatus().setCycleActive();
    // Clears what the setup calls above have counted. The first switch-off stops spindle, coolant
    // and cycle under a single notification, and the second finds the power already off and adds
    // none.
    notifications = 0;
    state.setMainPower(false);
    state.setMainPower(false);
    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(state.spindle().running());
    EXPECT_FALSE(state.coolant().anyOn());
    EXPECT_FALSE(state.machineStatus().cycleActive());
}

TEST_F(Placement, ResetSetupIsTheFiveAxisDemoMachine)
{
    state.placement().resetSetup("G0 X0");
    EXPECT_TRUE(state.machineConfig().hasAAxis);
    EXPECT_TRUE(state.machineConfig().hasBAxis);
    EXPECT_EQ(state.machineConfig().axis5Letter, "A");
    const MillingWorkpiece& wp = state.workpiece();
    EXPECT_EQ(wp.width, 100);
    EXPECT_EQ(wp.depth, 100);
    EXPECT_EQ(wp.height, 70);
    EXPECT_EQ(wp.material, MillingMaterialType::aluminum);
    EXPECT_EQ(wp.zeroCorner(), MillingWorkZero::center);
    // The origin is the low corner of the stock seen from the work zero, so minus the height puts
    // the top face at Z 0.
    EXPECT_EQ(wp.originZ, -70);
    ASSERT_EQ(state.toolManager().toolTable().size(), 3u);
    EXPECT_EQ(state.toolManager().toolTable()[1].description, "Candela D12");
    EXPECT_EQ(state.programCode(), "G0 X0");
}

// Corners keep the stock where it is on the machine and move the zero to it.
TEST_F(Placement, WorkZeroCornersMoveTheZeroNotTheStock)
{
    state.stock().setWorkZero(MillingWorkZero::frontLeft);
    expectPoint({state.workpiece().originX, state.workpiece().originY, state.workpiece().originZ}, 0, 0, -30);
    // From the centre at (250, 200) back by half the stock, 50 and 40. Z stays at 90 because the
    // zero is still on the top face.
    expectPoint(state.workOffsets().g54(), 200, 160, 90, "zero at the front left top corner");

    state.stock().setWorkZero(MillingWorkZero::bottomCenter);
    expectPoint({state.workpiece().originX, state.workpiece().originY, state.workpiece().originZ}, -50, -40,
                0);
    EXPECT_DOUBLE_EQ(state.workOffsets().g54().z, 60) << "on the seat of the mechanical vise";

    struct Case {
        MillingWorkZero corner;
        double x, y, z;
    };
    // A right-hand zero puts the origin a full width of 100 to the left, and a back zero a full
    // depth of 80 to the front. The corner on the machine has to stay at (200, 160) through all of
    // them.
    for (const Case& c : {Case{MillingWorkZero::backRight, -100, -80, -30},
                          Case{MillingWorkZero::bottomFrontRight, -100, 0, 0},
                          Case{MillingWorkZero::backLeft, 0, -80, -30}}) {
        state.stock().setWorkZero(c.corner);
        EXPECT_EQ(state.workpiece().zeroCorner(), c.corner);
        expectPoint({state.workpiece().originX, state.workpiece().originY, state.workpiece().originZ}, c.x,
                    c.y, c.z, std::string(valueName(c.corner)).c_str());
        EXPECT_DOUBLE_EQ(state.placement().workOffsetOrigin().x, 200);
        EXPECT_DOUBLE_EQ(state.placement().workOffsetOrigin().y, 160);
    }
}

TEST_F(Placement, StockSizesAreHeldAndTheJawFollowsTheHeight)
{
    // Sizes are held between 1 and 9999. The jaw must stay 1 mm below the top of the stock, so its
    // 25 mm shrink to 9 with a height of 10.
    state.stock().setWorkpieceSize(0, 20000, 10);
    EXPECT_EQ(state.workpiece().width, 1);
    EXPECT_EQ(state.workpiece().depth, 9999);
    EXPECT_EQ(state.workpiece().height, 10);
    EXPECT_EQ(state.vise().jawHeight, 9);

    state.stock().setWorkpieceSize(100, 100, 70);
    expectPoint({state.workpiece().originX, state.workpiece().originY, state.workpiece().originZ}, -50, -50,
                -70);

    state.stock().setWorkpieceSize(100, 80, 30);
    state.stock().setViseJawHeight(50);
    EXPECT_EQ(state.vise().jawHeight, 29);
    state.stock().setViseJawHeight(1);
    EXPECT_EQ(state.vise().jawHeight, 2);
    // For a stock of 2 mm the upper limit of the jaw would be 1, under its minimum of 2. The
    // minimum wins.
    state.stock().setWorkpieceSize(100, 80, 2);
    state.stock().setViseJawHeight(10);
    EXPECT_EQ(state.vise().jawHeight, 2);
}

TEST_F(Placement, ToolInsideStockCountsTheToolsEdge)
{
    // Stock in work X −50 .. 50, Y −40 .. 40, Z −30 .. 0; G54 at (250, 200, 90).
    struct Case {
        double x, y, z;
        bool inside;
    };
    // The points are machine coordinates. For example, X 303.9 is 53.9 from the zero and 3.9
    // outside the stock, which the 4 mm radius still reaches; 4.1 is out of reach.
    const Case cases[] = {
        {250, 200, 80, true},  // centre, below the top
        {250, 200, 90, false},  // on the top face: not inside
        {250, 200, 59.9, false},  // below the bottom
        {303.9, 200, 80, true},  // 3.9 mm off the side: within the 8 mm default tool's radius
        {304.1, 200, 80, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(state.isToolInsideStock(c.x, c.y, c.z), c.inside) << c.x << " " << c.z;

    MillingTool big;
    big.number = 5;
    big.diameter = 20;
    state.toolManager().upsertTool(big);
    // Preparing only selects the tool; it has to be loaded before its radius counts. With 10 mm of
    // radius, X 309.9 lies 9.9 off the side and still touches.
    state.toolManager().prepareTool(5);
    state.toolManager().loadPendingTool();
    EXPECT_TRUE(state.isToolInsideStock(309.9, 200, 80));
}

TEST_F(Placement, TiltedAxesRotatePointsIntoTheStockFrame)
{
    MillingMachineConfig c = state.machineConfig();
    c.hasAAxis = c.hasBAxis = true;
    state.placement().applyMachineConfig(c);
    EXPECT_EQ(state.toolAxisDirection(), (Point3{0, 0, 1})) << "no rotary centre: upright";
    state.placement().setRotaryCenter(std::nullopt, std::nullopt, 250, 200, 100);
    state.axes().setAxes(std::nullopt, std::nullopt, std::nullopt, 90, 0);
    // A quarter turn of the table about its centre.
    const Point3& o = state.workOffsets().g54();
    // The point is 10 mm from the table centre along X, and after the quarter turn it lies 10 mm
    // away along Y. Only the distance is checked, so either direction of rotation passes.
    const Point3 p = state.toWorkpieceCoordinates(260, 200, o.z);
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(std::abs(p.y), 10, 1e-9);
    // Turning the table about the vertical does not lean the tool against the stock, so 90 degrees
    // on this axis is not a tilt.
    EXPECT_FALSE(state.isTilted());

    state.axes().setAxes(std::nullopt, std::nullopt, std::nullopt, 0, 90);
    EXPECT_TRUE(state.isTilted());
    // With the second angle at 90 degrees the tool axis lies flat in the stock frame: its Z part
    // is 0 and its length is still 1.
    const Point3 u = state.toolAxisDirection();
    EXPECT_NEAR(std::hypot(u.x, u.y, u.z), 1.0, 1e-12);
    EXPECT_NEAR(u.z, 0, 1e-12);
}

}  // namespace
}  // namespace dorvilex::milling
