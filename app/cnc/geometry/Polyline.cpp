#include "app/cnc/geometry/Polyline.h"

namespace dorvilex::cnc {

Polyline simplifyPolyline(const Polyline& pts, double tolerance)
{
    return simplifyPolyline(pts, tolerance, [](PlanePoint p) { return p; });
}

}  // namespace dorvilex::cnc
