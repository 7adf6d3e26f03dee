#pragma once

#include <array>
#include <vector>

namespace dorvilex::calculators {

// One position of the ISO roughness table, values as shown (no unit).
struct RoughnessPosition {
    const char* rz;
    const char* ra;
    const char* grade;
    int finishClass;  // 0 "▽" … 3 "▽▽▽▽"
};

// The 14 positions, roughest first: 1–6 rough machining (▽, ▽▽),
// 7–14 fine machining (▽▽▽, ▽▽▽▽). N8, N6, Ra 3.2 and Ra 0.8 appear twice.
const std::array<RoughnessPosition, 14>& roughnessPositions();

struct FinishClass {
    const char* symbol;
    const char* descriptionKey;
};
const std::array<FinishClass, 4>& finishClasses();

// The positions of one finish class, roughest first: the column of the grid
// under that class's symbol.
std::vector<RoughnessPosition> roughnessColumn(int finishClass);
// The most positions any class has: the grid's rows per block.
int roughnessGridRows();

}  // namespace dorvilex::calculators
