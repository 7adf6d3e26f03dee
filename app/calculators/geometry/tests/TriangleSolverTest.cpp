/*
 * Checks the solver with two tables, one of solvable combinations and one of refused input with
 * the expected error. Rows are positional: a, b, c, then alpha, beta, gamma, with `none` for an
 * element not given; a solution adds the area at the end.
 */
#include "app/calculators/geometry/TriangleSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace dorvilex::calculators;

namespace {

using Opt = std::optional<double>;
const Opt none;

TEST(TriangleSolver, SolvesEachGivenCombination)
{
    struct Row {
        TriangleInput in;
        // The tolerance of 0.005 below is half a unit of the second decimal.
        TriangleSolution want;  // to 2 decimals, as the page shows them
    };
    // The 10, 3, 30° row has an obtuse angle. Its cosine gives 138.54° directly, while the law of
    // sines would also allow 41.46°.
    const Row rows[] = {
        // 3-4-5: three sides; the right angle at C.
        {{3, 4, 5, none, none, none}, {3, 4, 5, 36.87, 53.13, 90, 6}},
        // Two sides and the angle between them.
        {{3, 4, none, none, none, 90}, {3, 4, 5, 36.87, 53.13, 90, 6}},
        {{10, 3, none, none, none, 30}, {10, 3, 7.55, 138.54, 11.46, 30, 7.5}},
        {{none, 5, 5, 60, none, none}, {5, 5, 5, 60, 60, 60, 10.83}},
        // One side and two angles.
        {{5, none, none, 30, 60, none}, {5, 8.66, 10, 30, 60, 90, 21.65}},
        {{none, none, 10, 45, 45, none}, {7.07, 7.07, 10, 45, 45, 90, 25}},
        // Three sides and three angles: the typed angles are recomputed.
        {{3, 4, 5, 10, 10, 10}, {3, 4, 5, 36.87, 53.13, 90, 6}},
    };
    for (const Row& row : rows) {
        const auto r = solveTriangle(row.in);
        // An ASSERT, because the lines below read the solution, which a failed result does not
        // have.
        ASSERT_TRUE(r.ok());
        EXPECT_NEAR(r->a, row.want.a, 0.005);
        EXPECT_NEAR(r->b, row.want.b, 0.005);
        EXPECT_NEAR(r->c, row.want.c, 0.005);
        EXPECT_NEAR(r->alpha, row.want.alpha, 0.005);
        EXPECT_NEAR(r->beta, row.want.beta, 0.005);
        EXPECT_NEAR(r->gamma, row.want.gamma, 0.005);
        EXPECT_NEAR(r->area, row.want.area, 0.005);
    }
}

TEST(TriangleSolver, RefusesImpossibleInput)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Angles of 90 and 90, or 100 and 85, are each valid and fail only by their sum. Three angles
    // fix the shape but not the size. Two sides with two angles are refused although four elements
    // are given, since no branch takes that mix.
    const std::pair<TriangleInput, TriangleError> rows[] = {
        {{3, 4, none, none, none, none}, TriangleError::tooFewValues},
        {{1, 2, 3, none, none, none}, TriangleError::invalidTriangle},
        {{0, 4, 5, none, none, none}, TriangleError::invalidValue},
        {{-3, 4, 5, none, none, none}, TriangleError::invalidValue},
        {{nan, 4, 5, none, none, none}, TriangleError::invalidValue},
        {{inf, 4, 5, none, none, none}, TriangleError::invalidValue},
        {{5, none, none, 90, 90, none}, TriangleError::invalidValue},
        {{5, none, none, 100, 85, none}, TriangleError::invalidValue},
        {{3, 4, none, none, none, 180}, TriangleError::invalidValue},
        {{3, 4, none, none, none, -30}, TriangleError::invalidValue},
        {{3, 4, none, 30, none, none}, TriangleError::notSolvable},
        {{none, none, none, 30, 60, 90}, TriangleError::notSolvable},
        {{3, 4, none, 30, 60, none}, TriangleError::notSolvable},
    };
    for (const auto& [in, error] : rows) {
        const auto r = solveTriangle(in);
        // Must hold before the error is read.
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), error);
    }
}

}  // namespace
