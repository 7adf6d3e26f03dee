#pragma once

#include "app/lathe_cad/drawing/CadRecords.h"

#include <algorithm>
#include <limits>

namespace dorvilex::lathe_cad {

// The smallest canvas box around the points added to it; empty before the
// first.
struct CanvasBounds {
    static constexpr double inf = std::numeric_limits<double>::infinity();
    double left = inf;
    double top = inf;
    double right = -inf;
    double bottom = -inf;

    void add(double x, double y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
        m_any = true;
    }
    // The square around a circle.
    void addCircle(CanvasPoint centre, double radius)
    {
        add(centre.x - radius, centre.y - radius);
        add(centre.x + radius, centre.y + radius);
    }
    bool empty() const { return !m_any; }

private:
    bool m_any = false;
};

}  // namespace dorvilex::lathe_cad
