// The handwheel: the dispatch tables of both sides, the drag and coast
// math, and one drag carried out on the machine model.

#include "app/lathe/keyboard/Handwheel.h"
#include "app/lathe/machine/LatheState.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::keyboard;

namespace {

// Builds a machine without a LatheState. Both sign functions return the same number for whatever
// name they are given, so a sign of -1 shows which operations apply one. The rotation flags stay
// at their defaults, and tests that need a turning spindle set them afterwards.
WheelMachine machine(MachineType type = MachineType::mandrinoTornio, TailstockType tail = TailstockType::none,
                     int sign = 1)
{
    WheelMachine m;
    m.machineType = type;
    m.tailstock = tail;
    m.mainSign = [sign](const std::string&) { return sign; };
    m.subSign = [sign](const std::string&) { return sign; };
    return m;
}

// Compares delta and amount for every operation, so an action that uses one must leave the other
// at zero. The tolerance is there because products such as 10 * 0.01 need not be exact in binary.
void expectAction(const WheelAction& got, const WheelAction& want, const std::string& what)
{
    EXPECT_EQ(got.op, want.op) << what;
    EXPECT_NEAR(got.delta.x, want.delta.x, 1e-12) << what;
    EXPECT_NEAR(got.delta.y, want.delta.y, 1e-12) << what;
    EXPECT_NEAR(got.delta.z, want.delta.z, 1e-12) << what;
    EXPECT_NEAR(got.amount, want.amount, 1e-12) << what;
}

}  // namespace

// A 10-pixel drag up (d = 10) with a step of 0.01 (f = 0.1).
TEST(HandwheelDispatch, MainSide)
{
    // The expected values show the scaling: X, Y and Z get f = 0.1 times the sign, A gets f * 10 =
    // 1, and C and B get the raw 10. An empty want stands for no operation, as for A on a machine
    // type without that case.
    const struct {
        const char* axis;
        MachineType type;
        int sign;
        WheelAction want;
    } cases[] = {
        {"X", MachineType::mandrinoTornio, 1, {WheelOp::moveToolRel, {0.1, 0, 0}, 0}},
        {"X", MachineType::mandrinoTornio, -1, {WheelOp::moveToolRel, {-0.1, 0, 0}, 0}},
        {"Y", MachineType::mandrinoTornio, 1, {WheelOp::moveToolRel, {0, 0.1, 0}, 0}},
        {"Z", MachineType::mandrinoTornio, -1, {WheelOp::moveToolRel, {0, 0, -0.1}, 0}},
        {"Z", MachineType::fantinaMobileSemplice, 1, {WheelOp::jogAAxis, {}, 1.0}},
        {"C", MachineType::mandrinoTornio, 1, {WheelOp::jogCAxis, {}, 10.0}},
        {"B", MachineType::mandrinoTornio, 1, {WheelOp::rotateB, {}, 10.0}},
        {"A", MachineType::fantinaMobile, 1, {WheelOp::jogAAxis, {}, 1.0}},
        {"A", MachineType::mandrinoTornio, 1, {}},
        {"W", MachineType::mandrinoTornio, 1, {}},
        {"Q", MachineType::mandrinoTornio, 1, {}},
    };
    for (const auto& c : cases)
        expectAction(wheelDispatch(machine(c.type, TailstockType::none, c.sign), c.axis, false, 10.0, 0.01),
                     c.want, c.axis);

    // Only the rotation flag differs from the C case in the table, so it alone must account for
    // the empty action.
    WheelMachine turning = machine();
    turning.mainSpindleRotating = true;
    expectAction(wheelDispatch(turning, "C", false, 10.0, 0.01), {}, "C while turning");
    // Channel 2 without a sub-spindle uses the main side.
    expectAction(
        wheelDispatch(machine(MachineType::mandrinoTornio, TailstockType::tailstock), "X", true, 10.0, 0.01),
        {WheelOp::moveToolRel, {0.1, 0, 0}, 0}, "channel 2 on a tailstock machine");
}

TEST(HandwheelDispatch, SubSpindleSide)
{
    // With the sign at -1 the tool movements come out reversed, while C and W keep theirs because
    // they use no sign.
    const WheelMachine sub = machine(MachineType::mandrinoTornio, TailstockType::subSpindle, -1);
    const struct {
        const char* axis;
        double d;
        WheelAction want;
    } cases[] = {
        {"Z", 10.0, {WheelOp::moveToolRel2, {0, 0, -0.1}, 0}},
        {"X", 10.0, {WheelOp::moveToolRel2, {-0.1, 0, 0}, 0}},
        {"Y", 10.0, {WheelOp::moveToolRel2, {0, -0.1, 0}, 0}},
        {"C", 1.0, {WheelOp::rotateC2, {}, 1.0}},
        {"W", 10.0, {WheelOp::moveW, {}, 1.0}},
        {"B", 10.0, {}},
    };
    // C is driven with d = 1, giving 0.01 * 100 = 1. B is empty here although the main side
    // rotates it.
    for (const auto& c : cases)
        expectAction(wheelDispatch(sub, c.axis, true, c.d, 0.01), c.want, c.axis);
    WheelMachine turning = sub;
    turning.subSpindleRotating = true;
    expectAction(wheelDispatch(turning, "C", true, 1.0, 0.01), {}, "C2 while turning");
}

TEST(HandwheelDrag, AngleVelocityAndDirectionTicks)
{
    WheelDrag w;
    // Times are passed in as plain numbers, so the drag needs no clock.
    w.start(100.0, 0);
    WheelDrag::Step s = w.update(90.0, 16);  // 10 up in 16 ms
    EXPECT_DOUBLE_EQ(s.d, 10.0);
    EXPECT_TRUE(s.directionTick);
    // The distance is +10 for the upward drag, but the angle follows the pointer and becomes -0.3.
    EXPECT_DOUBLE_EQ(w.wheelAngle(), -10.0 * 0.03);
    EXPECT_NEAR(w.wheelVelocity(), -10.0 / 0.016 * 0.001, 1e-12);
    // Half a pixel changes no direction; going down again ticks once.
    EXPECT_FALSE(w.update(90.5, 32).directionTick);
    // The move before this one is exactly 0.5 and so not above the threshold; the stored direction
    // is still up, and going further up gives no tick.
    EXPECT_FALSE(w.update(80.0, 48).directionTick);
    EXPECT_TRUE(w.update(85.0, 64).directionTick);
    EXPECT_FALSE(w.update(90.0, 80).directionTick);
    // dt is clamped to 0.1 s.
    w.update(95.0, 5000);
    // The events are 4920 ms apart, but the velocity is worked out as if only 100 ms had passed: 5
    // / 0.1 * 0.001 = 0.05.
    EXPECT_NEAR(w.wheelVelocity(), 5.0 / 0.1 * 0.001, 1e-12);
    EXPECT_FALSE(w.end());  // 0.05 px/ms: stops at once
    EXPECT_EQ(w.lastDirection(), 0);
    // end has cleared the last position, so a late update returns a zero step however far the
    // pointer went.
    EXPECT_DOUBLE_EQ(w.update(50.0, 6000).d, 0.0);  // no drag
    // A full turn takes 2 pi / 0.03 pixels.
    EXPECT_NEAR(2.0 * M_PI / WheelDrag::kAnglePerPixel, 209.44, 0.01);
}

TEST(HandwheelDrag, FlickCoastsAndSlowsDown)
{
    WheelDrag w;
    w.start(0.0, 0);
    w.update(20.0, 10);  // 2 px/ms down
    ASSERT_TRUE(w.end());
    const double a0 = w.wheelAngle();
    ASSERT_TRUE(w.coastFrame());
    // The frame turns the wheel by the velocity before damping, so 2.0 counts here and 1.9 only in
    // the next frame.
    EXPECT_NEAR(w.wheelAngle() - a0, 0.016 * 2.0, 1e-12);
    EXPECT_NEAR(w.wheelVelocity(), 2.0 * 0.95, 1e-12);
    int frames = 1;
    // Falling from 2 to 0.001 at 5 percent a frame takes 149 frames.
    while (w.coastFrame())
        ++frames;
    EXPECT_LE(std::abs(w.wheelVelocity()), 0.001);
    EXPECT_GT(frames, 90);  // the widget's 1.5 s limit stops it first
}

TEST(HandwheelOnTheMachine, DragMovesXAndTurnsC)
{
    core::ManualScheduler clock;
    LatheState state(clock);
    state.guarding.setMainPower(true);
    state.motion.setToolPosition(Point3{100.0, 0.0, -500.0});
    // The result is checked as a difference from this reading, so it does not rest on how the
    // position set above is reported.
    const Point3 before = state.toolPosition(1);
    applyWheelAction(state, wheelDispatch(WheelMachine::of(state), "X", false, 10.0, 0.01));
    EXPECT_NEAR(state.toolPosition(1).x - before.x, 0.1, 1e-9);

    state.spindle.cAxisAngle = 355.0;
    // The step is ten times smaller than for X, yet C still turns by the full 10 degrees: 355 + 10
    // = 365, stored as 5.
    applyWheelAction(state, wheelDispatch(WheelMachine::of(state), "C", false, 10.0, 0.001));
    EXPECT_NEAR(state.spindle.cAxisAngle, 5.0, 1e-9);
    rotateC2By(state, -30.0);
    // Going below zero wraps as well: -30 becomes 330.
    EXPECT_NEAR(state.subSpindle.c2AxisAngle, 330.0, 1e-9);
    rotateBAxisBy(state, 300.0);
    EXPECT_NEAR(state.bAxis.bAxisAngle, 30.0, 1e-9);
}
