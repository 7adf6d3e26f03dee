// The panel's two jog keys over the machine port: a tap steps once and
// flashes, a long press repeats until release, nothing moves outside JOG
// mode and nothing acts while the machine is not ready.

#include "app/cnc/panel/JogKeysController.h"
#include "app/cnc/panel/MachinePanelPort.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace dorvilex;
using namespace dorvilex::cnc;

namespace {

// Records the jogs; the other keys are not the jog keys' to press.
struct FakeMachine final : MachinePanelPort {
    bool ready = true;
    std::vector<std::tuple<int, char, double>> jogs;
    void cycleStart() override { ADD_FAILURE(); }
    void feedHold() override { ADD_FAILURE(); }
    void reset() override { ADD_FAILURE(); }
    void singleBlockKey() override { ADD_FAILURE(); }
    void optionalStopKey() override { ADD_FAILURE(); }
    void modeKey(PanelMode) override { ADD_FAILURE(); }
    bool machineReady() const override { return ready; }
    void jog(int channel, char axis, double distance) override { jogs.emplace_back(channel, axis, distance); }
    int activeChannel() const override { return 1; }
    void channelKey(int) override { ADD_FAILURE(); }
};

TEST(JogKeyDistance, TenTimesTheIncrementEachWay)
{
    EXPECT_DOUBLE_EQ(jogKeyDistance(+1, 0.001), 0.01);
    EXPECT_DOUBLE_EQ(jogKeyDistance(+1, 0.01), 0.1);
    EXPECT_DOUBLE_EQ(jogKeyDistance(-1, 1.0), -10.0);
}

struct JogKeysFixture : ::testing::Test {
    core::ManualScheduler clock;
    FakeMachine machine;
    bool jogMode = true;
    int channel = 2;
    char axis = 'X';
    int redraws = 0;
    JogKeysController keys{machine, clock,
                           JogKeysController::Panel{
                               .jogMode = [this] { return jogMode; },
                               .increment = [] { return 0.01; },
                               .activeChannel = [this] { return channel; },
                               .selectedAxis = [this] { return axis; },
                               .shown = [] { return true; },
                               .changed = [this] { ++redraws; },
                           }};
    using Jog = std::tuple<int, char, double>;
};

TEST_F(JogKeysFixture, TapStepsThePanelsAxisAndFlashesFiftyMilliseconds)
{
    keys.startJog(+1, true);
    EXPECT_EQ(machine.jogs, (std::vector<Jog>{{2, 'X', 0.1}}));
    EXPECT_TRUE(keys.plusPressed());
    clock.advance(core::Milliseconds(49));
    EXPECT_TRUE(keys.plusPressed());
    clock.advance(core::Milliseconds(1));
    EXPECT_FALSE(keys.plusPressed());

    // JOG off: the key flashes, nothing moves.
    jogMode = false;
    keys.startJog(-1, true);
    EXPECT_TRUE(keys.minusPressed());
    EXPECT_EQ(machine.jogs.size(), 1u);

    // Not ready: no flash, no move.
    clock.advance(core::Milliseconds(60));
    jogMode = true;
    machine.ready = false;
    const int before = redraws;
    keys.startJog(+1, true);
    EXPECT_FALSE(keys.plusPressed());
    EXPECT_EQ(redraws, before);
    EXPECT_EQ(machine.jogs.size(), 1u);
}

TEST_F(JogKeysFixture, LongPressRepeatsEveryHundredMillisecondsUntilRelease)
{
    channel = 1;
    axis = 'Z';
    keys.startJog(-1, false);
    keys.startJog(-1, false);  // replaced, never doubled
    clock.advance(core::Milliseconds(300));
    EXPECT_EQ(machine.jogs, (std::vector<Jog>(3, Jog{1, 'Z', -0.1})));
    keys.stopJog();
    EXPECT_FALSE(keys.repeating());
    EXPECT_FALSE(keys.minusPressed());
    clock.advance(core::Milliseconds(500));
    EXPECT_EQ(machine.jogs.size(), 3u);
}

}  // namespace
