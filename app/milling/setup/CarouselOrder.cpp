/*
 * Compares the carousel's pockets with a home order in which pocket p holds tool p, restores that
 * order, and lists the carousel by tool number. The checks and the row list only read the tool
 * manager; the sort hands it a whole new pocket table and then notifies.
 */
#include "app/milling/setup/CarouselOrder.h"

#include "app/milling/machine/MillingState.h"
#include "app/milling/setup/SetupFields.h"

namespace dorvilex::milling::setup {

bool isMisplaced(const MillingToolManager& tools, int number)
{
    const std::optional<int> pocket = tools.pocketOf(number);
    return pocket && *pocket != number;
}

int misplacedCount(const MillingToolManager& tools)
{
    int n = 0;
    for (const MillingTool& t : tools.toolTable())
        n += isMisplaced(tools, t.number) ? 1 : 0;
    return n;
}

bool sortOffered(const MillingToolManager& tools)
{
    if (misplacedCount(tools) > 0)
        return true;
    const auto& pockets = tools.pockets();
    for (int p = 1; p <= MillingToolManager::kPocketCount; ++p) {
        // With tool 3 in the spindle, pocket 3 should hold 0. A 0 in pocket 5 differs from its
        // home value 5, so the sort is offered.
        const int home = p == tools.activeToolNumber() ? 0 : p;
        if (pockets[static_cast<std::size_t>(p)] != home)
            return true;
    }
    return false;
}

void sortPockets(MillingToolManager& tools)
{
    std::array<int, MillingToolManager::kPocketCount + 1> pockets = tools.pockets();
    for (int p = 1; p <= MillingToolManager::kPocketCount; ++p)
        pockets[static_cast<std::size_t>(p)] = p;
    const int active = tools.activeToolNumber();
    // Zero or a number above the pocket count has no pocket to empty; unchecked, it would
    // overwrite entry 0 or index outside the array.
    if (active >= 1 && active <= MillingToolManager::kPocketCount)
        pockets[static_cast<std::size_t>(active)] = 0;
    tools.restorePockets(pockets);
    tools.changed();
}

std::vector<CarouselRow> carouselRows(const MillingState& state)
{
    const MillingToolManager& tools = state.toolManager();
    const int count = carouselRowCount(state.machineConfig().maxTools);
    std::vector<CarouselRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    // The rows borrow the pointers that find returns and own no tool.
    for (int n = 1; n <= count; ++n)
        rows.push_back({n, tools.find(n), n == tools.activeToolNumber(), tools.pocketOf(n)});
    return rows;
}

}  // namespace dorvilex::milling::setup
