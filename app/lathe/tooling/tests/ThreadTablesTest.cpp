/*
 * Pins the metric thread tables and the two lookups over them: the pitch choices for a nominal
 * diameter and the coarse pitch of a tap.
 */
#include "app/lathe/tooling/ThreadTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dorvilex::lathe::tooling {
namespace {

using Pitches = std::vector<double>;

TEST(ThreadTables, PitchChoicesByRowOrBand)
{
    struct Case {
        double nominal;
        Pitches pitches;
    };
    // 10.005 still finds the M10 row, which leads with 1.5, while 10.02 falls to a band that lists
    // the same pitches upwards. 56 has a row of its own between two bands, and NaN ends in the
    // band of the largest sizes.
    const Case cases[] = {
        {10.005, {1.5, 1.25, 1.0, 0.75}},
        {10.02, {0.75, 1.0, 1.25, 1.5}},
        {2, {0.5, 0.75}},
        {13, {1.0, 1.5, 2.0, 2.5}},
        {25, {1.5, 2.0, 3.0, 3.5, 4.0}},
        {55, {1.5, 2.0, 3.0, 4.0, 4.5, 5.0}},
        {56, {5.5, 4.0, 3.0, 2.0, 1.5}},
        {57, {1.5, 2.0, 3.0, 4.0, 5.5, 6.0}},
        {100, {1.5, 2.0, 3.0, 4.0, 5.5, 6.0}},
        {std::numeric_limits<double>::quiet_NaN(), {1.5, 2.0, 3.0, 4.0, 5.5, 6.0}},
        {30, {3.5, 2.0, 1.5, 1.0}},
        {6, {1.0, 0.75, 0.5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(threadPitchChoices(c.nominal), c.pitches) << c.nominal;
}

TEST(ThreadTables, TapTableAndPitchTableShape)
{
    EXPECT_EQ(tapCoarsePitch(12), 1.75);
    EXPECT_EQ(tapCoarsePitch(10), 1.5);
    EXPECT_FALSE(tapCoarsePitch(7).has_value());
    // The tap lookup is stricter than the pitch choices, which still accept 10.005 as M10.
    EXPECT_FALSE(tapCoarsePitch(10.001).has_value());
    EXPECT_EQ(tapCoarsePitchTable().size(), 14u);
    const auto& rows = metricThreadPitchTable();
    ASSERT_EQ(rows.size(), 29u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_LT(rows[i - 1].nominal, rows[i].nominal);
        // Starting at 2 compares the second pitch with the third, so the leading pitch of a row
        // stays outside the order check.
        for (std::size_t p = 2; p < rows[i].pitches.size(); ++p)
            EXPECT_GT(rows[i].pitches[p - 1], rows[i].pitches[p])
                << "fine pitches descend, M" << rows[i].nominal;
    }
}

}  // namespace
}  // namespace dorvilex::lathe::tooling
