#pragma once

#include "app/cad/records/ContourSegment.h"
#include "app/lathe_cad/drawing/CadRecords.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace dorvilex::lathe_cad {

// {"x": X, "y": Z}.
Json samplePointJson(double x, double z);
Json sampleLineJson(const std::vector<MachinePoint>& points, std::uint32_t color, double width);
Json sampleThreadJson(const std::vector<MachinePoint>& points, std::uint32_t color);
// The built-in sample: a Ø28/Ø20 stepped shaft with a groove and an
// M20x1.5 thread, eleven element maps.
std::vector<Json> sampleDrawingElements();

// The post-processor's word for a control's dialect: "pal", "heidenhain",
// "okuma", "siemens", else "fanuc".
std::string controlDialectKey(const QString& brand, const QString& model);

// A thread for the post-processor, Z from zStart to zEnd (zStart < zEnd).
struct ThreadFeature {
    double zStart = 0.0;
    double zEnd = 0.0;
    double diameter = 20.0;
    double pitch = 1.5;
    std::string designation;
};

bool isThreadElement(const CadElement& element);
// From "M<d>x<p> L=<l>" (an upper-case M; x, X or × before the pitch; 20
// and 1.5 where missing). The
// thread lies on the element's own crest line: it starts at the element's
// lower Z and runs its "L" length, never past the element's other end.
ThreadFeature threadFeatureFromElement(const CadElement& element);
// The segment's larger X within 1.1 × the bore.
bool withinBoreLimit(const cad::ContourSegment& segment, double boreDiameter);

}  // namespace dorvilex::lathe_cad
