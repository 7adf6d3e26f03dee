#pragma once

#include <optional>

namespace dorvilex::calculators {

// ISO 965-1 tolerances of the medium class 6g/6H, micrometres.
struct MetricTolerance {
    double td2 = 0;  // Td2(6), bolt pitch diameter
    double tD2 = 0;  // TD2(6), nut pitch diameter
    double td = 0;  // Td(6), bolt major diameter
    double tD1 = 0;  // TD1(6), nut minor diameter
    double esG = 0;  // es of position g (negative)
};

// The values as ISO 965-1's tables print them, for the ranges of d and the
// pitches the size lists use up to 45 mm; nothing where no table cell is held.
std::optional<MetricTolerance> metricTolerance6g6H(double d, double pitch);

}  // namespace dorvilex::calculators
