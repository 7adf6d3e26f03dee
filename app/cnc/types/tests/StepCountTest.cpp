#include "app/cnc/types/StepCount.h"

#include <gtest/gtest.h>

#include <limits>

namespace dorvilex::cnc {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(StepCount, CountsRoundTheQuotientAndFallBackWhenItCannotBeMade)
{
    const struct {
        double amount;
        double step;
        std::int64_t ceil;
        std::int64_t floor;
        bool valid;
    } rows[] = {
        {20, 2, 10, 10, true},  {5, 2, 3, 2, true},      {0, 2, 0, 0, true},     {-3, 2, -1, -2, true},
        {5, 0, 1, 0, false},    {5, -1, 1, 0, false},    {kNaN, 2, 1, 0, false}, {5, kNaN, 1, 0, false},
        {kInf, 2, 1, 0, false}, {-kInf, 2, 1, 0, false}, {5, kInf, 1, 0, false}, {0.1, 0.1, 1, 1, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.amount << " / " << r.step);
        EXPECT_EQ(isValidStepDivision(r.amount, r.step), r.valid);
        EXPECT_EQ(ceilStepCount(r.amount, r.step), r.ceil);
        EXPECT_EQ(floorStepCount(r.amount, r.step), r.floor);
    }
}

// 1e300 / 1e-300 has no 64-bit count; it saturates instead of converting
// out of range, which would be undefined.
TEST(StepCount, AQuotientTooLargeForACountSaturates)
{
    EXPECT_EQ(ceilStepCount(1e300, 1e-300), kStepCountLimit);
    EXPECT_EQ(floorStepCount(-1e300, 1e-300), -kStepCountLimit);
    EXPECT_EQ(ceilStepCount(1e12, 1e-6), kStepCountLimit);
    EXPECT_EQ(ceilStepCount(1e9, 1e-3), 1'000'000'000'000);
}

}  // namespace
}  // namespace dorvilex::cnc
