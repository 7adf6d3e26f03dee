#pragma once

#include "app/cad/records/ContourSegment.h"

#include <vector>

namespace dorvilex::lathe_cad {

// The drawing's outline as the lathe post takes it: the outer half-profile,
// open, from the front face towards the chuck, in lathe coordinates (the
// front face at Z 0, the part towards -Z).
struct PostProfile {
    std::vector<cad::ContourSegment> segments;
    // Added to a drawing Z to give the post's Z (threads, the bore's
    // segments): minus the front face's drawing Z.
    double zShift = 0.0;
};

// The centre line, the end faces that close the outline down to the axis
// and segments drawn twice (a thread over its crest line) leave the
// profile; the rest is chained end to end from the point nearest the front
// face, each segment turned to run that way.
PostProfile postProfileFromContour(const std::vector<cad::ContourSegment>& contour);

// The segment moved along Z by `dz` (centre included).
cad::ContourSegment shiftedZ(cad::ContourSegment segment, double dz);

}  // namespace dorvilex::lathe_cad
