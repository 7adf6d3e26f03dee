/*
 * Looks up the tolerance figures for a metric diameter and pitch in two constant tables and joins
 * them into one result. One table goes by pitch alone, the other by diameter range and pitch, and
 * a result needs a match in both.
 */
#include "app/calculators/threads/MetricThreadTolerances.h"

#include <cmath>

namespace dorvilex::calculators {

namespace {

struct PitchRow {
    double pitch;
    double esG, td, tD1;  // es(g), Td(6), TD1(6)
};
// ISO 965-1 Tables 3, 2 and 1: they depend on the pitch only.
constexpr PitchRow kByPitch[] = {
    {0.5, -20, 106, 140},  {0.7, -22, 140, 180}, {0.8, -24, 150, 200},  {1, -26, 180, 236},
    {1.25, -28, 212, 265}, {1.5, -32, 236, 300}, {1.75, -34, 265, 335}, {2, -38, 280, 375},
    {2.5, -42, 335, 450},  {3, -48, 375, 500},   {3.5, -53, 425, 560},  {4, -60, 475, 600},
    {4.5, -63, 500, 670},
};

struct Cell {
    double over, upTo;  // range of d, mm
    double pitch;
    double td2, tD2;
};
// ISO 965-1 Tables 4 and 5 (grade 6).
constexpr Cell kCells[] = {
    {2.8, 5.6, 0.5, 75, 100},    {2.8, 5.6, 0.7, 90, 118},     {2.8, 5.6, 0.8, 95, 125},
    {5.6, 11.2, 1, 112, 150},    {5.6, 11.2, 1.25, 118, 160},  {5.6, 11.2, 1.5, 132, 180},
    {11.2, 22.4, 1.5, 140, 190}, {11.2, 22.4, 1.75, 150, 200}, {11.2, 22.4, 2, 160, 212},
    {11.2, 22.4, 2.5, 170, 224}, {22.4, 45, 2, 170, 224},      {22.4, 45, 3, 200, 265},
    {22.4, 45, 3.5, 212, 280},   {22.4, 45, 4, 224, 300},      {22.4, 45, 4.5, 236, 315},
};

// Pitches are doubles that may come out of arithmetic, so a tiny absolute difference still counts
// as equal.
bool same(double a, double b) { return std::fabs(a - b) < 1e-9; }

}  // namespace

std::optional<MetricTolerance> metricTolerance6g6H(double d, double pitch)
{
    const PitchRow* row = nullptr;
    for (const PitchRow& r : kByPitch)
        if (same(r.pitch, pitch))
            row = &r;
    if (!row)
        return std::nullopt;
    // Ranges exclude the lower bound and include the upper, so d = 11.2 belongs to 5.6–11.2 alone.
    // For d = 10 and pitch 1.5 the result is {132, 180, 236, 300, -32}.
    for (const Cell& c : kCells)
        if (d > c.over && d <= c.upTo && same(c.pitch, pitch))
            return MetricTolerance{c.td2, c.tD2, row->td, row->tD1, row->esG};
    return std::nullopt;
}

}  // namespace dorvilex::calculators
