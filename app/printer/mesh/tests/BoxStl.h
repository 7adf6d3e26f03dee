#pragma once

// An ASCII STL of an axis-aligned box from the origin, twelve facets wound
// outwards: the model the slicer tools' tests slice. A side of 0 gives a flat
// box, which a slicer finds empty.

#include <cstdio>
#include <string>

namespace dorvilex::testing {

inline std::string boxAsciiStl(double sx, double sy, double sz, const std::string& name = "box")
{
    const double v[8][3] = {{0, 0, 0},  {sx, 0, 0},  {sx, sy, 0},  {0, sy, 0},
                            {0, 0, sz}, {sx, 0, sz}, {sx, sy, sz}, {0, sy, sz}};
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::string out = "solid " + name + "\n";
    char text[128];
    for (const auto& t : f) {
        out += "facet normal 0 0 0\nouter loop\n";
        for (const int i : t) {
            std::snprintf(text, sizeof text, "vertex %g %g %g\n", v[i][0], v[i][1], v[i][2]);
            out += text;
        }
        out += "endloop\nendfacet\n";
    }
    return out + "endsolid " + name + "\n";
}

}  // namespace dorvilex::testing
