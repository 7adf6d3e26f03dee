#pragma once

#include "app/cad/records/ContourSegment.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// The part the lathe post turns: its profiles and the raw bar, in the
// lathe's coordinates (X a diameter, Z0 at the finished face, the part
// toward -Z).
namespace dorvilex::lathe_cam {

using cad::ContourSegment;
using cad::ContourSegmentType;

// One groove found in the outer profile.
struct GrooveFeature {
    double zStart = 0;  // the entry wall
    double zEnd = 0;  // the start of the segment that leaves the groove
    double bottomDiameter = 0;

    // Where a 3 mm grooving tool plunges: once in the middle of a groove up
    // to 3 mm wide, else from 1.5 mm inside one wall to 1.5 mm inside the
    // other, steps of at most 2.4 mm.
    std::vector<double> plungePositions() const;
    // "gola Ø30.0 larga 3.50 fra Z-12.0 e Z-15.5": the width whichever Z
    // comes first, as log lines show a groove.
    std::string toText() const;
};

struct PostPartGeometry {
    std::vector<ContourSegment> elements;  // the outer profile
    std::vector<nlohmann::ordered_json> holes;
    double rawDiameter = 0;
    double rawLength = 0;
    std::optional<std::string> imagePath;

    // The largest diameter of the profile's end points; 0 when empty.
    double maxDiameter() const;
    // From the lowest Z to the highest, both counted from Z0.
    double zSpan() const;
    std::vector<GrooveFeature> findGrooves() const;
    // The profile with its grooves closed over by straight lines.
    PostPartGeometry bridgeGrooves() const;
    nlohmann::ordered_json toJson() const;
};

}  // namespace dorvilex::lathe_cam
