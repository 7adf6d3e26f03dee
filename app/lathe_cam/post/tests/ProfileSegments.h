#pragma once

// The drawn pieces the lathe post tests build their profiles from.
#include "app/cad/records/ContourSegment.h"

#include <optional>

namespace dorvilex::lathe_cam {

// A straight piece from (x0, z0) to (x1, z1), X a diameter.
inline cad::ContourSegment ln(double x0, double z0, double x1, double z1)
{
    cad::ContourSegment s;
    s.startX = x0;
    s.startZ = z0;
    s.endX = x1;
    s.endZ = z1;
    return s;
}

// An arc about (cx, cz); no direction leaves the side to the reader.
inline cad::ContourSegment arc(double x0, double z0, double x1, double z1, double cx, double cz,
                               std::optional<bool> cw)
{
    cad::ContourSegment s = ln(x0, z0, x1, z1);
    s.type = cad::ContourSegmentType::arc;
    s.centerX = cx;
    s.centerZ = cz;
    s.clockwise = cw;
    return s;
}

}  // namespace dorvilex::lathe_cam
