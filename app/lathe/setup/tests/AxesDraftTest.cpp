/*
 * Checks the round trip of the axis set-up: axes are written into a LatheState, loaded into an
 * AxesDraft, edited there and, where the machine matters, saved back and read from the state.
 * Edits stay in the draft until save, so a check on the state needs a save first. The cases cover
 * the default rows for an axis count, travel limits and the directions of channel 2.
 */
#include "app/lathe/setup/AxesDraft.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/setup/tests/AxisRows.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe::setup {
namespace {

class AxesDraftTest : public ::testing::Test {
protected:
    // Declared before the state, whose initializer uses it; members are built in declaration
    // order.
    core::ManualScheduler clock;
    LatheState state{clock};

    void configure(std::vector<AxisConfig> axes) { state.config.setAxisConfigs(std::move(axes)); }
};

using test_support::axis;

TEST_F(AxesDraftTest, LoadsTheMachinesAxesAndClassifiesThem)
{
    configure({axis("X", "radiale"), axis("Z", "longitudinale"), axis("C", "rotazione_mandrino")});
    const AxesDraft draft = AxesDraft::load(state);
    ASSERT_EQ(draft.axisCount(), 3);
    const auto rows = draft.shownRows();
    EXPECT_FALSE(AxesDraft::isRotary(rows[0]));
    EXPECT_FALSE(AxesDraft::isRotary(rows[1]));
    EXPECT_TRUE(AxesDraft::isRotary(rows[2]));
    EXPECT_STREQ(AxesDraft::descriptionKey(rows[2]), "lathe.axesConfig_spindle");
    EXPECT_STREQ(AxesDraft::descriptionKey(rows[0]), "lathe.axesConfig_linear_single");
    // The function goes before the name: a B axis that turns the tool reads as live tools. With a
    // function that says nothing, the name alone decides, in lower case too.
    EXPECT_STREQ(AxesDraft::descriptionKey({"B", "rotazione_utensile"}), "lathe.axesConfig_liveTools");
    EXPECT_STREQ(AxesDraft::descriptionKey({"b", "x"}), "lathe.axesConfig_turret");
    EXPECT_FALSE(draft.barFeed().present);

    configure({});
    EXPECT_FALSE(AxesDraft::load(state).axisCount()) << "no count chip is marked without axes";
}

TEST_F(AxesDraftTest, ChoosingACountRebuildsTheDefaultRows)
{
    configure({axis("X", "radiale"), axis("Z", "longitudinale")});
    AxesDraft draft = AxesDraft::load(state);
    // Both edits must be gone after the new count: row 0 is X again and row 1 positive again.
    draft.rename(0, "u");
    draft.setPositive(1, false);
    ASSERT_TRUE(draft.chooseAxisCount(4, MachineType::mandrinoTornio));
    ASSERT_EQ(draft.rows().size(), 4u);
    const char* names[] = {"X", "Z", "Y", "C"};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(draft.rows()[k].name, names[k]);
        EXPECT_TRUE(draft.rows()[k].isPositive);
    }
    // A refused count leaves the rows alone, so four remain. The same 6 passes with the other
    // machine type, where the sixth row is also the bar feed.
    EXPECT_FALSE(draft.chooseAxisCount(6, MachineType::mandrinoTornio)) << "no sliding headstock";
    EXPECT_EQ(draft.axisCount(), 4);
    ASSERT_TRUE(draft.chooseAxisCount(6, MachineType::fantinaMobile));
    EXPECT_EQ(draft.rows()[5].name, "A");
    EXPECT_TRUE(draft.barFeed().present);
    EXPECT_EQ(draft.barFeed().name, "A");
    EXPECT_FALSE(draft.chooseAxisCount(7, MachineType::fantinaMobile));

    draft.rename(1, "z");
    EXPECT_EQ(draft.rows()[1].name, "Z");
    const std::string before = draft.diagramKey();
    draft.setPositive(1, false);
    EXPECT_NE(draft.diagramKey(), before);
    // rfind from position 0 compared with 0 is a starts-with check. The key holds each row's name
    // and direction, so turning Z round picks another diagram.
    EXPECT_EQ(draft.diagramKey().rfind("axes_X_true_Z_false_", 0), 0u) << draft.diagramKey();
}

TEST_F(AxesDraftTest, SavingKeepsEachFunctionsTravelLimits)
{
    configure({axis("X", "radiale", -10, 250), axis("Z", "longitudinale", -600, 5)});
    AxesDraft draft = AxesDraft::load(state);
    // Limits are matched by function, not by name; otherwise X1 would lose its -10..250.
    draft.rename(0, "x1");
    draft.save(state);
    ASSERT_EQ(state.axisConfigs().size(), 2u);
    EXPECT_EQ(state.axisConfigs()[0].name, "X1");
    EXPECT_EQ(state.axisConfigs()[0].minLimit, -10) << "a renamed axis keeps its travel";
    EXPECT_EQ(state.axisConfigs()[0].maxLimit, 250);
    EXPECT_EQ(state.axisConfigs()[1].minLimit, -600);

    draft = AxesDraft::load(state);
    ASSERT_TRUE(draft.chooseAxisCount(3, MachineType::mandrinoTornio));
    draft.save(state);
    ASSERT_EQ(state.axisConfigs().size(), 3u);
    EXPECT_EQ(state.axisConfigs()[0].maxLimit, 250) << "X is still the radial axis";
    EXPECT_EQ(state.axisConfigs()[2].function, "verticale");
    EXPECT_EQ(state.axisConfigs()[2].minLimit, -1000) << "a new axis gets the default travel";
}

TEST_F(AxesDraftTest, ChannelTwoDirectionsFallBackToTheAxisUntilSet)
{
    AxisConfig x = axis("X", "radiale");
    x.isPositive = false;
    configure({x, axis("Z", "longitudinale")});
    AxesDraft draft = AxesDraft::load(state);
    EXPECT_FALSE(draft.channel2Positive(draft.rows()[0]));
    // This row is not in the draft, so the answer is the row's own direction.
    EXPECT_TRUE(draft.channel2Positive({"Q", "never_loaded", true}));
    draft.setChannel2Positive("longitudinale", false);
    draft.save(state);
    EXPECT_FALSE(state.isAxisPositive(2, "longitudinale"));
    // Only the longitudinal direction was set for channel 2, so the radial one still follows X,
    // which is negative.
    EXPECT_FALSE(state.isAxisPositive(2, "radiale"));
    EXPECT_TRUE(state.isAxisPositive(1, "longitudinale")) << "channel 1 follows its own axes";
}

}  // namespace
}  // namespace dorvilex::lathe::setup
