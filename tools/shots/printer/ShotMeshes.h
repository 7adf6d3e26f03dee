#pragma once

#include "app/core/base/UiOnly.h"

#include "app/printer/mesh/MeshImport.h"

#include <cmath>

namespace dorvilex::tools {

// A round tower of `n` sides, `r` wide and `h` high on the bed: a model with
// some body for the printer's pictures.
inline printer::Mesh cylinderMesh(double r, double h, int n)
{
    printer::Mesh m;
    const auto put = [&](double x, double y, double z) { m.insert(m.end(), {x, y, z}); };
    for (int i = 0; i < n; ++i) {
        const double a0 = 2 * M_PI * i / n, a1 = 2 * M_PI * (i + 1) / n;
        const double x0 = r * std::cos(a0), y0 = r * std::sin(a0), x1 = r * std::cos(a1),
                     y1 = r * std::sin(a1);
        put(0, 0, 0), put(x1, y1, 0), put(x0, y0, 0);
        put(0, 0, h), put(x0, y0, h), put(x1, y1, h);
        put(x0, y0, 0), put(x1, y1, 0), put(x1, y1, h);
        put(x0, y0, 0), put(x1, y1, h), put(x0, y0, h);
    }
    return m;
}

}  // namespace dorvilex::tools
