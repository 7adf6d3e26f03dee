/*
 * Checks the carousel's home order, in which pocket n holds tool n, against a real machine state.
 * The fixture's helpers fill the tool list, overwrite chosen pockets and move a tool into the
 * spindle; the tests then ask what counts as misplaced, when sorting is offered, what it changes
 * and how many rows are listed.
 */
#include "app/milling/setup/CarouselOrder.h"

#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingState.h"

#include <gtest/gtest.h>

namespace dorvilex::milling::setup {
namespace {

class CarouselOrderTest : public ::testing::Test {
protected:
    // The declaration order matters: `state` is built on `clock`, and `tools` refers into `state`.
    core::ManualScheduler clock;
    MillingState state{clock};
    MillingToolManager& tools = state.toolManager();

    void addTools(std::initializer_list<int> numbers)
    {
        for (int n : numbers) {
            MillingTool t;
            t.number = n;
            tools.upsertTool(t);
        }
    }
    void setPockets(std::initializer_list<std::pair<int, int>> pocketTool)
    {
        // Edits a copy and restores it whole, so pockets not named keep their contents, including
        // one left empty by a loaded tool.
        auto p = tools.pockets();
        for (auto [pocket, tool] : pocketTool)
            p[static_cast<std::size_t>(pocket)] = tool;
        tools.restorePockets(p);
    }
    // T`n` from its pocket into the spindle.
    void load(int n)
    {
        // loadPendingTool() takes no number and acts on the tool prepared just before, so the two
        // calls belong together in this order.
        tools.prepareTool(n);
        tools.loadPendingTool();
    }
};

TEST_F(CarouselOrderTest, CountsToolsOutOfTheirHomePocket)
{
    addTools({1, 2, 3, 4, 5});
    EXPECT_EQ(misplacedCount(tools), 0) << "a fresh carousel";
    EXPECT_FALSE(sortOffered(tools));

    load(3);
    ASSERT_EQ(tools.activeToolNumber(), 3);
    ASSERT_EQ(tools.pockets()[3], 0);
    EXPECT_EQ(misplacedCount(tools), 0) << "a tool in the spindle is not misplaced";
    EXPECT_FALSE(sortOffered(tools)) << "the spindle tool's home pocket is empty by right";

    // Tools 2 and 5 trade pockets, which makes two misplaced tools. Tool 3 is still in the spindle
    // and adds nothing to the count.
    setPockets({{2, 5}, {5, 2}});
    EXPECT_TRUE(isMisplaced(tools, 2));
    EXPECT_FALSE(isMisplaced(tools, 3));
    EXPECT_EQ(misplacedCount(tools), 2);
    EXPECT_TRUE(sortOffered(tools));
}

TEST_F(CarouselOrderTest, SortingPutsEveryToolHomeAndLeavesTheSpindle)
{
    addTools({2, 5, 7});
    load(7);
    setPockets({{2, 5}, {5, 2}, {9, 0}});
    int notified = 0;
    // Subscribed only after the setup, so the count covers the sort alone. One notification is
    // expected for the whole sort, not one per moved pocket.
    core::Subscription sub(state, [&] { ++notified; });
    const std::vector<MillingTool> before = tools.tools();

    sortPockets(tools);
    EXPECT_EQ(notified, 1);
    // Pocket numbers start at 1. Pocket 7 must stay empty because its tool is in the spindle,
    // while pocket 9, emptied above, is filled again although tool 9 is not in the list.
    for (int p = 1; p <= MillingToolManager::kPocketCount; ++p)
        EXPECT_EQ(tools.pockets()[static_cast<std::size_t>(p)], p == 7 ? 0 : p) << "pocket " << p;
    EXPECT_EQ(tools.activeToolNumber(), 7);
    EXPECT_EQ(tools.tools(), before);
    EXPECT_FALSE(sortOffered(tools));
}

TEST_F(CarouselOrderTest, AForeignNumberInAPocketOffersSortingWithNothingMisplaced)
{
    // The tool list is empty here, so the count of misplaced tools alone could not reveal that
    // pocket 4 holds a number other than its own.
    setPockets({{4, 44}});
    EXPECT_EQ(misplacedCount(tools), 0) << "no tools in the list";
    EXPECT_TRUE(sortOffered(tools));
}

TEST_F(CarouselOrderTest, RowsFollowTheSlotCountWithinTheBound)
{
    addTools({2, 55});
    load(2);
    const struct {
        int maxTools;
        std::size_t rows;
    } cases[] = {{60, 60}, {8, 8}, {0, 0}, {-4, 0}, {2000000, 100}};
    for (const auto& c : cases) {
        MillingMachineConfig config = state.machineConfig();
        config.maxTools = c.maxTools;
        state.placement().applyMachineConfig(config);
        EXPECT_EQ(carouselRows(state).size(), c.rows) << c.maxTools;
    }
    MillingMachineConfig config = state.machineConfig();
    config.maxTools = 60;
    state.placement().applyMachineConfig(config);
    const auto rows = carouselRows(state);
    // Rows are indexed from 0 and tools from 1, so rows[1] is tool 2 and rows[54] is tool 55.
    EXPECT_TRUE(rows[1].inSpindle);
    EXPECT_FALSE(rows[1].pocket);
    EXPECT_EQ(rows[2].pocket, 3);
    EXPECT_EQ(rows[2].tool, nullptr);
    ASSERT_NE(rows[54].tool, nullptr);
    EXPECT_FALSE(rows[54].pocket) << "tools past the 50 pockets never sit in one";
}

}  // namespace
}  // namespace dorvilex::milling::setup
