#pragma once

namespace dorvilex::cnc {

// A point in a plane's own two axes, in mm: for an arc the plane's first
// and second axis (see `ArcPlane`), for a lathe's half section z and r.
struct PlanePoint {
    double u = 0.0;
    double v = 0.0;
};

}  // namespace dorvilex::cnc
