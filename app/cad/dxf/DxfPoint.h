#pragma once

namespace dorvilex::cad {

// A drawing point in millimetres: x along the spindle axis (DXF X), z the
// signed distance from it (DXF Y).
struct DxfPoint {
    double x = 0.0;
    double z = 0.0;
};

}  // namespace dorvilex::cad
