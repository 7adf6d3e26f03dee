#pragma once

#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/machine/WorkpieceGeometry.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace dorvilex::lathe::stock::testing {

// A solid bar of radius r and length L, in the work frame unless told.
inline WorkpieceGeometry bar(double r, double L, bool frame = true)
{
    WorkpieceGeometry g = WorkpieceGeometry::cylinder(r, 0.0, L);
    g.workZeroFrame = frame;
    return g;
}

// A tool whose tip is its reference point, so positions are tips.
inline LatheTool bareTool(ToolType type)
{
    LatheTool t;
    t.type = type;
    t.baseGeometryX = 0;
    t.baseGeometryZ = 0;
    return t;
}

// A drill of diameter d with its tip at its reference point; a tip angle of
// 0 leaves the cut its default.
inline LatheTool drillOf(double d, double tipAngle = 0.0)
{
    LatheTool t = bareTool(ToolType::drilling);
    t.drillDiameter = d;
    t.tipAngle = tipAngle;
    return t;
}

// A radius the profile must have at a z.
struct RadiusAt {
    double z;
    double r;
};

// The outer profile's radius at each point's z, to within 1e-9.
inline void expectOuterRadii(const WorkpieceGeometry& g, std::initializer_list<RadiusAt> points)
{
    for (const RadiusAt& p : points)
        EXPECT_NEAR(g.outerRadiusAt(p.z), p.r, 1e-9) << "at z " << p.z;
}

}  // namespace dorvilex::lathe::stock::testing
