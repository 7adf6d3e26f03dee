/*
 * Checks how the positions divide into finish classes, their order within a class and the row
 * count the grid relies on.
 */
#include "app/calculators/roughness/RoughnessTable.h"

#include <gtest/gtest.h>

#include <string>

using namespace dorvilex::calculators;

namespace {

// Joins the grades of a class with single spaces, so one comparison covers content, order and
// repeats.
std::string grades(int finishClass)
{
    std::string out;
    for (const RoughnessPosition& p : roughnessColumn(finishClass))
        out += (out.empty() ? "" : " ") + std::string(p.grade);
    return out;
}

}  // namespace

TEST(RoughnessTable, EachValueStandsUnderItsOwnClass)
{
    EXPECT_EQ(grades(0), "N12 N11 N10");
    EXPECT_EQ(grades(1), "N9 N8 N8");
    EXPECT_EQ(grades(2), "N7 N6 N6 N5");
    EXPECT_EQ(grades(3), "N4 N3 N2 N1");
    EXPECT_EQ(roughnessGridRows(), 4);
    // The rough group is the first two classes, six positions; the fine one eight.
    int rough = 0;
    // The comparison adds 1 or 0: three positions each from classes 0 and 1 make 6.
    for (const RoughnessPosition& p : roughnessPositions())
        rough += p.finishClass < 2;
    EXPECT_EQ(rough, 6);
    EXPECT_STREQ(roughnessColumn(1).front().ra, "6.3");
    EXPECT_STREQ(roughnessColumn(3).back().rz, "0.25");
}
