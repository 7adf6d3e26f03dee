/*
 * Builds closed box meshes for the slicer tests, as flat x y z corners with nine numbers a
 * triangle; `box` starts a new mesh through `addBox`, which can also append further shells to an
 * existing one.
 */
#pragma once

#include "app/printer/mesh/MeshImport.h"

namespace dorvilex::printer::testing {

// A box of twelve triangles, corners counter-clockwise seen from outside.
inline void addBox(Mesh& mesh, double x0, double y0, double z0, double x1, double y1, double z1)
{
    // Corners 0 to 3 ring the bottom and 4 to 7 the top.
    const double v[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                            {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    for (const auto& t : f)
        for (const int i : t)
            mesh.insert(mesh.end(), v[i], v[i] + 3);
}

inline Mesh box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    Mesh mesh;
    addBox(mesh, x0, y0, z0, x1, y1, z1);
    return mesh;
}

}  // namespace dorvilex::printer::testing
