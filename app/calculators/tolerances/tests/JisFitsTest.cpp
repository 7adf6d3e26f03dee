// JIS B 0401 gives ISO 286's limits: the values below are those of the JIS
// B 0401-2 (= ISO 286-2) tables, and each must match the ISO tab's own answer.

#include "app/calculators/tolerances/JisFits.h"
#include "app/calculators/tolerances/tests/ShippedTables.h"

#include <gtest/gtest.h>

using namespace dorvilex::calculators;

namespace {

const ToleranceCalculator& tables() { return shippedTables<ToleranceCalculator>(); }

TEST(JisFits, SameLimitsAsIso286AndTheFundamentalDeviationOnItsSide)
{
    struct Row {
        const char* type;
        const char* letter;
        const char* grade;
        double size;
        double upper, lower, fundamental;  // micrometres
    };
    const Row rows[] = {
        {"hole", "H", "IT7", 50, 25, 0, 0},          {"shaft", "f", "IT7", 50, -25, -50, -25},
        {"hole", "F", "IT7", 50, 50, 25, 25},        {"shaft", "k", "IT6", 50, 18, 2, 2},
        {"shaft", "p", "IT6", 30, 35, 22, 22},       {"shaft", "zc", "IT8", 20, 221, 188, 188},
        {"hole", "K", "IT7", 50, 7, -18, 7},         {"hole", "S", "IT7", 50, -34, -59, -34},
        {"hole", "ZC", "IT9", 20, -188, -240, -188}, {"shaft", "js", "IT6", 25, 6.5, -6.5, 0},
        {"hole", "h", "IT8", 10, 22, 0, 0},          {"shaft", "H", "IT8", 10, 0, -22, 0},
        {"hole", "H", "IT01", 50, 0.6, 0, 0},        {"shaft", "h", "IT0", 10, 0, -0.6, 0},
    };
    for (const Row& r : rows) {
        const auto jis = JisToleranceCalculator::calculate(tables(), r.grade, r.letter, r.type, r.size);
        ASSERT_TRUE(jis.ok()) << r.letter << r.grade;
        EXPECT_NEAR(jis->upperDev, r.upper / 1000, 1e-12) << r.letter << r.grade;
        EXPECT_NEAR(jis->lowerDev, r.lower / 1000, 1e-12) << r.letter << r.grade;
        EXPECT_NEAR(jis->fundamentalDeviation, r.fundamental / 1000, 1e-12) << r.letter << r.grade;
    }
    const auto h7 = JisToleranceCalculator::calculate(tables(), "IT7", "H", "hole", 50);
    const auto iso = tables().calculate(false, 7, "H", 50);
    EXPECT_EQ(h7->designation, QStringLiteral("50H7"));
    EXPECT_DOUBLE_EQ(h7->maxSize, iso->max);
    EXPECT_DOUBLE_EQ(h7->tolerance, iso->total);
}

TEST(JisFits, UnknownGradesAndSizesOutsideTheStandard)
{
    EXPECT_EQ(JisToleranceCalculator::calculate(tables(), "IT19", "H", "hole", 50).error(),
              ToleranceMiss::notInStandard);
    EXPECT_EQ(JisToleranceCalculator::calculate(tables(), "IT", "H", "hole", 50).error(),
              ToleranceMiss::notInStandard);
    EXPECT_EQ(JisToleranceCalculator::calculate(tables(), "IT7", "H", "hole", 500.01).error(),
              ToleranceMiss::outsideRange);
    EXPECT_TRUE(JisToleranceCalculator::calculate(tables(), "IT7", "H", "hole", 500).ok());
}

}  // namespace
