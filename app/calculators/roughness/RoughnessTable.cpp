/*
 * Holds the roughness positions and the four finish classes as constant tables, and derives the
 * grid's columns and row count from them. A position's finishClass is an index into
 * finishClasses(), so the order of that array must match the numbers in the positions.
 */
#include "app/calculators/roughness/RoughnessTable.h"

#include <algorithm>

namespace dorvilex::calculators {

// The classes follow the usual equivalence of the triangle symbols:
// ▽ N12–N10 (rough turning), ▽▽ N9–N8, ▽▽▽ N7–N5 (grinding, lapping),
// ▽▽▽▽ N4–N1 (superfinishing, polishing).
const std::array<RoughnessPosition, 14>& roughnessPositions()
{
    static const std::array<RoughnessPosition, 14> positions = {{
        {"160", "50", "N12", 0},
        {"100", "25", "N11", 0},
        {"63", "12.5", "N10", 0},
        {"40", "6.3", "N9", 1},
        {"25", "3.2", "N8", 1},
        {"16", "3.2", "N8", 1},
        {"10", "1.6", "N7", 2},
        {"6.3", "0.8", "N6", 2},
        {"4", "0.8", "N6", 2},
        {"2.5", "0.4", "N5", 2},
        {"1.6", "0.2", "N4", 3},
        {"1", "0.1", "N3", 3},
        {"0.63", "0.05", "N2", 3},
        {"0.25", "0.025", "N1", 3},
    }};
    return positions;
}

const std::array<FinishClass, 4>& finishClasses()
{
    static const std::array<FinishClass, 4> classes = {{
        {"▽", "calculator.roughnessSymTurning"},
        {"▽▽", "calculator.roughnessSymFineMilling"},
        {"▽▽▽", "calculator.roughnessSymLapping"},
        {"▽▽▽▽", "calculator.roughnessSymPolishing"},
    }};
    return classes;
}

// Copies in table order, so the order of a column is that of the rows above. Class 1 gives N9, N8,
// N8; a number outside 0 to 3 gives an empty column.
std::vector<RoughnessPosition> roughnessColumn(int finishClass)
{
    std::vector<RoughnessPosition> column;
    for (const RoughnessPosition& p : roughnessPositions())
        if (p.finishClass == finishClass)
            column.push_back(p);
    return column;
}

int roughnessGridRows()
{
    int rows = 0;
    // The columns hold 3, 3, 4 and 4 positions, so the result is 4.
    for (int c = 0; c < 4; ++c)
        rows = std::max(rows, int(roughnessColumn(c).size()));
    return rows;
}

}  // namespace dorvilex::calculators
