/*
 * Answers which thread pitches belong to a nominal diameter, from two fixed tables. The tap lookup
 * wants an exact diameter and otherwise returns nothing, leaving the fallback to its caller. The
 * choice list tolerates a small deviation and falls back to size bands, so it is never empty.
 */
#include "app/lathe/tooling/ThreadTables.h"

#include <array>
#include <cmath>

namespace dorvilex::lathe::tooling {
namespace {

// The size is written out and has to follow the rows: one row too many does not compile, one too
// few leaves a row of zeros that a lookup of 0 would match.
constexpr std::array<TapRow, 14> kTaps{{{3, 0.5},
                                        {4, 0.7},
                                        {5, 0.8},
                                        {6, 1.0},
                                        {8, 1.25},
                                        {10, 1.5},
                                        {12, 1.75},
                                        {14, 2.0},
                                        {16, 2.0},
                                        {18, 2.5},
                                        {20, 2.5},
                                        {24, 3.0},
                                        {27, 3.0},
                                        {30, 3.5}}};

}  // namespace

// The view points at static data and stays valid for the whole run.
std::span<const TapRow> tapCoarsePitchTable() { return kTaps; }

std::optional<double> tapCoarsePitch(double nominal)
{
    for (const TapRow& row : kTaps)
        if (row.nominal == nominal)
            return row.pitch;
    return std::nullopt;
}

const std::vector<ThreadPitchRow>& metricThreadPitchTable()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<ThreadPitchRow> table = {
        {3, {0.5, 0.35}},
        {3.5, {0.6, 0.35}},
        {4, {0.7, 0.5}},
        {5, {0.8, 0.5}},
        {6, {1.0, 0.75, 0.5}},
        {7, {1.0, 0.75}},
        {8, {1.25, 1.0, 0.75}},
        {9, {1.25, 1.0, 0.75}},
        {10, {1.5, 1.25, 1.0, 0.75}},
        {11, {1.5, 1.0, 0.75}},
        {12, {1.75, 1.5, 1.25, 1.0}},
        {14, {2.0, 1.5, 1.25, 1.0}},
        {16, {2.0, 1.5, 1.0}},
        {18, {2.5, 2.0, 1.5, 1.0}},
        {20, {2.5, 2.0, 1.5, 1.0}},
        {22, {2.5, 2.0, 1.5, 1.0}},
        {24, {3.0, 2.0, 1.5, 1.0}},
        {27, {3.0, 2.0, 1.5, 1.0}},
        {30, {3.5, 2.0, 1.5, 1.0}},
        {33, {3.5, 2.0, 1.5}},
        {36, {4.0, 3.0, 2.0, 1.5}},
        {39, {4.0, 3.0, 2.0, 1.5}},
        {42, {4.5, 4.0, 3.0, 2.0, 1.5}},
        {45, {4.5, 4.0, 3.0, 2.0, 1.5}},
        {48, {5.0, 4.0, 3.0, 2.0, 1.5}},
        {52, {5.0, 4.0, 3.0, 2.0, 1.5}},
        {56, {5.5, 4.0, 3.0, 2.0, 1.5}},
        {60, {5.5, 4.0, 3.0, 2.0, 1.5}},
        {64, {6.0, 4.0, 3.0, 2.0, 1.5}},
    };
    return table;
}

std::vector<double> threadPitchChoices(double nominal)
{
    // Rows lie at least 0.5 mm apart, so at most one can match: 10.005 takes the M10 row.
    for (const ThreadPitchRow& row : metricThreadPitchTable())
        if (std::abs(row.nominal - nominal) < 0.01)
            return row.pitches;
    // Reached by diameters without a row: 13 gets the band below 24, starting at 1.0. NaN fails
    // each comparison and ends in the last list.
    if (nominal < 6)
        return {0.5, 0.75};
    if (nominal < 12)
        return {0.75, 1.0, 1.25, 1.5};
    if (nominal < 24)
        return {1.0, 1.5, 2.0, 2.5};
    if (nominal < 42)
        return {1.5, 2.0, 3.0, 3.5, 4.0};
    if (nominal < 56)
        return {1.5, 2.0, 3.0, 4.0, 4.5, 5.0};
    return {1.5, 2.0, 3.0, 4.0, 5.5, 6.0};
}

}  // namespace dorvilex::lathe::tooling
