#pragma once

#include <optional>
#include <vector>

namespace dorvilex::milling {
class MillingState;
class MillingToolManager;
struct MillingTool;
}  // namespace dorvilex::milling

namespace dorvilex::milling::setup {

// A tool sits in its home pocket when the pocket carries its own number; one
// in another pocket is misplaced, one in the spindle or nowhere is not.
bool isMisplaced(const MillingToolManager& tools, int number);
int misplacedCount(const MillingToolManager& tools);
// Also true with nothing misplaced when a pocket holds a number that is not
// its home value (0 for the home pocket of the spindle's tool).
bool sortOffered(const MillingToolManager& tools);
// Every tool back to its home pocket, the spindle's pocket left empty; notifies.
void sortPockets(MillingToolManager& tools);

// One row of the carousel list: a tool number, not a pocket position.
struct CarouselRow {
    int number = 0;
    const MillingTool* tool = nullptr;
    bool inSpindle = false;
    std::optional<int> pocket;
};
// Rows 1 .. the machine's slot count, held to the pages' bound.
std::vector<CarouselRow> carouselRows(const MillingState& state);

}  // namespace dorvilex::milling::setup
