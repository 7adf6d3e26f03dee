/*
 * Works out a cutter profile once, in the constructor, and then answers height queries from the
 * stored numbers. The sizes are limited first, because the flank radius is searched from them, and
 * the flank centre and tangent point follow from that radius.
 */
#include "app/cnc/tool/ToolEnvelope.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::cnc {

ToolEnvelope::ToolEnvelope(double diameter, double cornerRadius, double height,
                           std::optional<double> segmentRadius)
    : m_radius(std::max(diameter / 2.0, 0.25)), m_height(std::max(height, diameter / 2.0))
{
    const double rc = cornerRadius > 0.0 ? cornerRadius : 0.1 * diameter;
    // The inner max keeps the upper bound from falling under 0.05, since std::clamp needs ordered
    // bounds: a 0.1 diameter would give 0.04.
    m_tipRadius = std::clamp(rc, 0.05, std::max(0.05, 0.4 * diameter));
    const double requested = segmentRadius && *segmentRadius > 0.0 ? *segmentRadius : 25.0 * diameter;
    m_flankRadius = std::max(requested, minimumFlankRadius(m_radius, m_height, m_tipRadius));

    const Centre c = flankCentre(m_radius, m_height, m_tipRadius, m_flankRadius);
    m_centreR = c.r;
    m_centreZ = c.z;
    const double dist = std::hypot(c.r, c.z - m_tipRadius);
    // The arcs touch on the line through both centres, one flank radius from the flank's. Diameter
    // 10, corner 1, height 40 and flank 250 put the centre near (-244.9, 45.8) and the tangent
    // point near (0.98, 0.82).
    if (dist > 0.0) {
        m_tangentR = c.r - c.r / dist * m_flankRadius;
        m_tangentZ = c.z - (c.z - m_tipRadius) / dist * m_flankRadius;
    }
}

// The centre lies at the flank radius from the outer top corner and at the
// flank radius less the tip radius from the tip ball's centre, so the flank
// passes through the corner and touches the ball from outside it.
ToolEnvelope::Centre ToolEnvelope::flankCentre(double radius, double height, double tipRadius,
                                               double flankRadius)
{
    const double p1r = radius, p1z = height;
    const double p0r = 0.0, p0z = tipRadius;
    const double l = std::hypot(p0r - p1r, p0z - p1z);
    if (!(l > 0.0))
        return {p1r, p1z};
    const double s = flankRadius;
    const double e = (s * s - (s - tipRadius) * (s - tipRadius) + l * l) / (2.0 * l);
    const double h2 = s * s - e * e;
    // Rounding can push h2 just under zero when the two circles barely meet; zero then stands in
    // for the root of a negative number.
    const double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
    const double ur = (p0r - p1r) / l, uz = (p0z - p1z) / l;
    const double br = p1r + e * ur, bz = p1z + e * uz;
    // Perpendicular to the corner–ball line.
    const double nr = -uz, nz = ur;
    const Centre a{br + h * nr, bz + h * nz};
    const Centre b{br - h * nr, bz - h * nz};
    // Of the two mirrored solutions, the smaller r puts the centre on the far side, so the flank
    // bulges outwards.
    return a.r <= b.r ? a : b;
}

double ToolEnvelope::minimumFlankRadius(double radius, double height, double tipRadius)
{
    double s = std::max(10.0 * height, 50.0 * radius);
    if (flankCentre(radius, height, tipRadius, s).z < height)
        return s;
    double lo = tipRadius + 0.001, hi = s;
    // Each halving keeps hi at a radius whose centre is not below the cutting height.
    // heightAtRadius reads only the lower half of the flank circle, which a lower centre would end
    // before the corner.
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2.0;
        if (flankCentre(radius, height, tipRadius, mid).z < height)
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}

double ToolEnvelope::heightAtRadius(double r) const
{
    if (r <= 0.0)
        return 0.0;
    if (r >= m_radius)
        return m_height;
    if (r > m_tangentR) {
        const double dr = r - m_centreR;
        return m_centreZ - std::sqrt(std::max(m_flankRadius * m_flankRadius - dr * dr, 0.0));
    }
    return m_tipRadius - std::sqrt(std::max(m_tipRadius * m_tipRadius - r * r, 0.0));
}

}  // namespace dorvilex::cnc
