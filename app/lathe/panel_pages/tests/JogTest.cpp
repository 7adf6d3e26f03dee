// The jog keys' step per increment and axis, the jog wheel's size, and the
// increment and axis keys' lamps and enabling.

#include "app/lathe/panel_pages/Jog.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel_pages/JogKeys.h"
#include "app/lathe/panel_pages/JogKeysController.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::pages;

namespace {

// The state runs on a manual clock, so timers fire only when a test advances it; the clock is
// declared first because the state is built from it. Main power is on because JogKeysController
// refuses to start without it. The tests count from X 100 and Z -500.
struct JogFixture : ::testing::Test {
    core::ManualScheduler clock;
    LatheState state{clock};
    void SetUp() override
    {
        state.guarding.setMainPower(true);
        state.motion.setToolPosition(Point3{100.0, 0.0, -500.0});
    }
};

TEST(JogKeysDistance, IncrementTimesTenPerTap)
{
    EXPECT_DOUBLE_EQ(jogKeyDistance(+1, 0.001), 0.01);
    EXPECT_DOUBLE_EQ(jogKeyDistance(+1, 0.01), 0.1);
    EXPECT_DOUBLE_EQ(jogKeyDistance(-1, 1.0), -10.0);
}

TEST(JogArea, WheelSizeFromTheSpaceGiven)
{
    // The height decides here, 100 - 42 = 58. In the next case the height would allow 158, so the
    // width of 90 is the smallest limit.
    EXPECT_DOUBLE_EQ(jogWheelSize(200.0, 100.0), 58.0);
    EXPECT_DOUBLE_EQ(jogWheelSize(90.0, 200.0), 90.0);
    // 30 - 42 is negative and is raised to 0, so the size never goes below zero.
    EXPECT_DOUBLE_EQ(jogWheelSize(200.0, 30.0), 0.0);
    EXPECT_DOUBLE_EQ(jogWheelSize(std::nullopt, std::nullopt), 140.0);
    // Zero means no limit, just like an absent value, so the full size stays.
    EXPECT_DOUBLE_EQ(jogWheelSize(0.0, 0.0), 140.0);
}

TEST_F(JogFixture, StepsOfEachAxis)
{
    // X: half the step in diameter mode with the work-zero frame on.
    state.workZero.enableWorkZeroFrame(1, 1591);
    // The distance is 10, and halving it moves X from 100 to 105.
    jogStep(state, 1, 'X', jogKeyDistance(+1, 1.0));
    EXPECT_NEAR(state.rig(1).toolPosition.x, 105.0, 1e-9);
    // The distance is -0.1, and Z is not halved although the work-zero frame is still on.
    jogStep(state, 1, 'Z', jogKeyDistance(-1, 0.01));
    EXPECT_NEAR(state.rig(1).toolPosition.z, -500.1, 1e-9);

    // C: one tap with X1 is one degree, wrapped.
    state.spindle.cAxisAngle = 359.5;
    // The distance 0.01 becomes 1 degree: 359.5 + 1 = 360.5, which wraps to 0.5.
    jogStep(state, 1, 'C', jogKeyDistance(+1, 0.001));
    EXPECT_NEAR(state.spindle.cAxisAngle, 0.5, 1e-9);
    state.spindle.isRotating = true;  // a turning spindle keeps its angle
    jogStep(state, 1, 'C', jogKeyDistance(+1, 0.001));
    EXPECT_NEAR(state.spindle.cAxisAngle, 0.5, 1e-9);

    // B wraps into [0, 360).
    state.bAxis.setAngle(350.0);
    // 350 + 10 lands exactly on 360, which has to read as 0.
    jogStep(state, 1, 'B', jogKeyDistance(+1, 0.01));
    EXPECT_NEAR(state.bAxis.bAxisAngle, 0.0, 1e-9);

    // W on a tailstock machine moves the tailstock against the key's sign, within its travel.
    state.mounting.setTailstockType(TailstockType::tailstock);
    // The distance -10 is negated and multiplied by ten, so the tailstock goes from 0 to 100.
    jogStep(state, 1, 'W', jogKeyDistance(-1, 1.0));
    EXPECT_DOUBLE_EQ(state.workholding().tailstockPosition(), 100.0);
    // Fifty times that step asks for 5100 in all, so the result is the upper limit of the travel.
    jogStep(state, 1, 'W', jogKeyDistance(-1, 1.0) * 50);
    EXPECT_DOUBLE_EQ(state.workholding().tailstockPosition(), 257.0);
}

TEST_F(JogFixture, WOfChannelTwoMovesTheSubSpindleAgainstTheKey)
{
    // The sub-spindle is what makes jogStep take the channel 2 branch; with no tailstock type set,
    // the step would fall through to channel 1.
    state.mounting.setTailstockType(TailstockType::subSpindle);
    // W is compared with its starting value, so the test does not depend on what that value is.
    const double w = state.subSpindleSide().wPosition();
    jogStep(state, 2, 'W', jogKeyDistance(-1, 0.01));  // "-" with X10: W by +1
    EXPECT_NEAR(state.subSpindleSide().wPosition(), w + 1.0, 1e-9);
    jogStep(state, 2, 'W', jogKeyDistance(+1, 0.001));  // "+" with X1: W by -0.1
    EXPECT_NEAR(state.subSpindleSide().wPosition(), w + 0.9, 1e-9);
    // C of channel 2 turns the sub-spindle unless it rotates.
    state.subSpindle.c2AxisAngle = 359.0;
    // The distance 0.1 becomes 10 degrees: 359 + 10 = 369, which wraps to 9.
    jogStep(state, 2, 'C', jogKeyDistance(+1, 0.01));
    EXPECT_NEAR(state.subSpindle.c2AxisAngle, 9.0, 1e-9);
}

TEST_F(JogFixture, IncrementLampsLightOnlyInJogMode)
{
    // A lamp needs both JOG mode and a panel increment equal to that of its key; the next two
    // checks each break one of these.
    EXPECT_TRUE(incrementLit(kIncrementKeys[2], true, 1.0));
    EXPECT_FALSE(incrementLit(kIncrementKeys[2], false, 1.0));
    EXPECT_FALSE(incrementLit(kIncrementKeys[1], true, 1.0));
    EXPECT_DOUBLE_EQ(kIncrementKeys[2].increment, 1.0);  // X100 is 1 mm, not 0.1
    // Leaving JOG mode with C or W selected falls back to Z, while X is kept.
    EXPECT_EQ(axisAfterJogOff('C'), 'Z');
    EXPECT_EQ(axisAfterJogOff('W'), 'Z');
    EXPECT_EQ(axisAfterJogOff('X'), 'X');
}

TEST_F(JogFixture, AxisKeysOfATwoAxisMachine)
{
    // Only X and Z are configured, so the other letters in the table must come out disabled.
    state.config.setAxisConfigs({AxisConfig{"X", "radiale", true}, AxisConfig{"Z", "longitudinale", true}});
    struct Case {
        char letter;
        bool jog;
        int channel;
        bool enabled;
        bool faded;
    };
    // B and A are faded as well as disabled, while Y, C and W are only disabled. The W row for
    // channel 2 relies on no tailstock being set yet, so the table has to run before the tailstock
    // type changes below.
    const Case cases[] = {
        {'X', true, 1, true, false},  {'Z', true, 1, true, false},  {'X', false, 1, false, false},
        {'Y', true, 1, false, false}, {'C', true, 1, false, false}, {'B', true, 1, false, true},
        {'A', true, 1, false, true},  {'W', true, 1, false, false}, {'W', true, 2, false, false},
    };
    for (const Case& c : cases) {
        const AxisKeyState k = axisKeyState(state, c.letter, c.jog, c.channel, 'Z');
        EXPECT_EQ(k.enabled, c.enabled) << c.letter;
        EXPECT_EQ(k.faded, c.faded) << c.letter;
        EXPECT_EQ(k.selected, c.letter == 'Z') << c.letter;
    }
    // W: only in JOG mode on channel 2 with a tailstock or a sub-spindle.
    state.mounting.setTailstockType(TailstockType::tailstock);
    EXPECT_TRUE(axisKeyState(state, 'W', true, 2, 'Z').enabled);
    EXPECT_FALSE(axisKeyState(state, 'W', false, 2, 'Z').enabled);
    EXPECT_FALSE(axisKeyState(state, 'W', true, 1, 'Z').enabled);
    // A only on a sliding-headstock machine with an A axis.
    state.config.setMachineType(MachineType::fantinaMobile);
    state.config.setAxisConfigs(
        {AxisConfig{"X", "radiale", true}, AxisConfig{"A", "rotazione_fantina", true}});
    EXPECT_TRUE(axisKeyState(state, 'A', true, 1, 'Z').enabled);
}

}  // namespace

namespace {

struct JogKeysFixture : JogFixture {
    bool jogMode = true;
    int redraws = 0;
    JogKeysController keys{state, clock,
                           JogKeysController::Panel{
                               .jogMode = [this] { return jogMode; },
                               .increment = [] { return 0.001; },
                               .activeChannel = [] { return 1; },
                               .selectedAxis = [] { return 'Z'; },
                               .shown = [] { return true; },
                               .changed = [this] { ++redraws; },
                           }};
};

TEST_F(JogKeysFixture, TapStepsAndFlashesFiftyMilliseconds)
{
    keys.startJog(+1, true);
    // One tap moves 0.001 * 10 = 0.01, from -500 to -499.99.
    EXPECT_NEAR(state.rig(1).toolPosition.z, -499.99, 1e-9);
    EXPECT_TRUE(keys.plusPressed());
    // 49 ms and then 1 ms more pin the end of the flash to exactly 50 ms.
    clock.advance(core::Milliseconds(49));
    EXPECT_TRUE(keys.plusPressed());
    clock.advance(core::Milliseconds(1));
    EXPECT_FALSE(keys.plusPressed());

    // JOG off: the key flashes, nothing moves.
    jogMode = false;
    keys.startJog(-1, true);
    EXPECT_TRUE(keys.minusPressed());
    EXPECT_NEAR(state.rig(1).toolPosition.z, -499.99, 1e-9);

    // Emergency stop: no flash, no move.
    clock.advance(core::Milliseconds(60));
    jogMode = true;
    state.guarding.setEmergencyStop(true);
    // Counted after the previous flash has run out, since its end redraws too and would otherwise
    // blur the comparison.
    const int before = redraws;
    keys.startJog(+1, true);
    EXPECT_FALSE(keys.plusPressed());
    EXPECT_EQ(redraws, before);
    EXPECT_NEAR(state.rig(1).toolPosition.z, -499.99, 1e-9);
}

TEST_F(JogKeysFixture, LongPressRepeatsEveryHundredMillisecondsUntilRelease)
{
    keys.startJog(-1, false);
    keys.startJog(-1, false);  // replaced, never doubled
    // The first step comes one interval after the press, so 300 ms give three steps of -0.01. Two
    // live timers would have reached -500.06.
    clock.advance(core::Milliseconds(300));
    EXPECT_NEAR(state.rig(1).toolPosition.z, -500.03, 1e-9);
    keys.stopJog();
    EXPECT_FALSE(keys.repeating());
    EXPECT_FALSE(keys.minusPressed());
    // Long enough for five more steps if the repeat had survived stopJog.
    clock.advance(core::Milliseconds(500));
    EXPECT_NEAR(state.rig(1).toolPosition.z, -500.03, 1e-9);
}

}  // namespace
