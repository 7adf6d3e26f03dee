/*
 * Parses typical slicer lines repeatedly under an allocation counter and requires the count to
 * stay at zero.
 */
#include "app/printer/gcode/MarlinBlock.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>

namespace dorvilex::printer {
namespace {

// The lines a slicer writes by the million parse without touching the heap.
TEST(MarlinParserAllocations, SlicerLinesAllocateNothing)
{
    // Plain C strings keep the test data itself off the heap.
    constexpr std::array<const char*, 8> lines{
        "G1 F1500 X101.234 Y99.87 E12.34567",
        "G0 F9000 X10 Y10 Z0.3",
        ";LAYER:12",
        "M104 S210 T1",
        "G92 E0",
        "N5 G1 X1 (comment) Y2 *33",
        "M106 S255",
        "G28 X0 Y0",
    };
    // Summing X uses each parsed result, and the positive total shows that the lines were really
    // read.
    double sum = 0.0;
    const long long count = testing::allocationsDuring([&] {
        for (int round = 0; round < 100; ++round)
            for (const char* line : lines)
                sum += parseMarlinLine(line).value('X');
    });
    EXPECT_EQ(count, 0);
    EXPECT_GT(sum, 0.0);
}

}  // namespace
}  // namespace dorvilex::printer
