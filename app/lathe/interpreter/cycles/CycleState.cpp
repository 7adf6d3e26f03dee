#include "app/lathe/interpreter/cycles/CycleState.h"

#include "app/core/base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dorvilex::lathe {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double sign(double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); }

}  // namespace

double ProfileGeometrySegment::xAtZ(double z) const
{
    const double lo = std::min(zStart, zEnd);
    const double hi = std::max(zStart, zEnd);
    if (!(z >= lo && z <= hi))
        return kNaN;
    const double chord = zStart == zEnd ? xStart : xStart + (z - zStart) / (zEnd - zStart) * (xEnd - xStart);
    if (!arc)
        return chord;
    const double dz = std::abs(z - centreZ);
    if (dz > radius)
        return kNaN;
    const double u = std::abs(zEnd - zStart) <= 0.001 ? (xStart + xEnd) / 2.0 : chord;
    const double s = std::sqrt(radius * radius - dz * dz);
    const double plus = centreX + s;
    const double minus = centreX - s;
    const double dPlus = std::abs(plus - u);
    const double dMinus = std::abs(minus - u);
    if (std::abs(dPlus - dMinus) > 0.001)
        return dPlus < dMinus ? plus : minus;
    if (std::abs(xStart - centreX) > 0.001)
        return centreX + sign(xStart - centreX) * s;
    if (std::abs(xEnd - centreX) > 0.001)
        return centreX + sign(xEnd - centreX) * s;
    return clockwise ? minus : plus;
}

double ProfileGeometrySegment::minX() const
{
    if (!arc)
        return std::min(xStart, xEnd);
    double best = xStart;
    const double lo = std::min(zStart, zEnd);
    const double span = std::max(zStart, zEnd) - lo;
    const int n = std::clamp(static_cast<int>(std::ceil(span / 0.5)), 5, 50);
    const auto take = [&best](double x) {
        if (!std::isnan(x))
            best = std::min(best, x);
    };
    for (int k = 0; k <= n; ++k)
        take(xAtZ(lo + span * k / n));
    take(xAtZ(zEnd));
    return best;
}

std::string ProfileGeometrySegment::toText() const
{
    using core::formatDouble;
    std::string out = std::string(arc ? "arc" : "line") + " Z" + formatDouble(zStart) + " X"
                      + formatDouble(xStart) + " to Z" + formatDouble(zEnd) + " X" + formatDouble(xEnd);
    if (arc)
        out += " about Z" + formatDouble(centreZ) + " X" + formatDouble(centreX) + " R" + formatDouble(radius)
               + (clockwise ? " G02" : " G03");
    return out;
}

std::string ProfileGeometry::toText() const
{
    std::string out = "ProfileGeometry(" + std::to_string(segments.size()) + " segments):\n";
    for (std::size_t i = 0; i < segments.size(); ++i)
        out += "  [" + std::to_string(i) + "] " + segments[i].toText() + "\n";
    return out;
}

double ProfileGeometry::minX() const
{
    if (segments.empty())
        return 0.0;
    double best = std::numeric_limits<double>::infinity();
    for (const auto& s : segments)
        best = std::min(best, s.minX());
    return best;
}

std::pair<double, double> ProfileGeometry::zRange() const
{
    if (segments.empty())
        return {0.0, 0.0};
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const auto& s : segments) {
        lo = std::min({lo, s.zStart, s.zEnd});
        hi = std::max({hi, s.zStart, s.zEnd});
    }
    return {lo, hi};
}

std::optional<double> ProfileGeometry::xAtZ(double z) const
{
    for (const auto& s : segments) {
        if (z >= std::min(s.zStart, s.zEnd) && z <= std::max(s.zStart, s.zEnd)) {
            const double x = s.xAtZ(z);
            if (std::isnan(x))
                return std::nullopt;
            return x;
        }
    }
    return std::nullopt;
}

void ProfileCycle::clearProfileCycle()
{
    p.reset();
    q.reset();
    allowanceX.reset();
    allowanceZ.reset();
    feed.reset();
    running = false;
    profileBlocks.clear();
    step = 0;
}

void RoughingCycle::clearRoughing()
{
    clearProfileCycle();
    depth.reset();
    retract.reset();
    passes.clear();
    passIndex = 0;
    startZ = 0.0;
    startX = 0.0;
}

void G71Group::reset()
{
    clearRoughing();
    geometry.segments.clear();
    hasGeometry = false;
    safeZ = 0.0;
    internal = false;
    keyPoints.clear();
    hasKeyPoints = false;
    keyPointIndex = 0;
}

void G70Group::reset()
{
    p.reset();
    q.reset();
    feed.reset();
    profileBlocks.clear();
    running = false;
    step = 0;
    blockIndex = 0;
    arcPoints.clear();
    hasArcPoints = false;
    arcIndex = 0;
}

void G72Group::reset()
{
    clearRoughing();
    plan.reset();
}

void G73Group::reset()
{
    clearProfileCycle();
    returnX = 0.0;
    returnZ = 0.0;
    profile.clear();
    offsets.clear();
    entryDiameter = 0.0;
    repetitions.reset();
    repetitionIndex = 0;
    machinePoints.clear();
    hasMachinePoints = false;
    pointIndex = 0;
}

bool CyclePointWalk::walking()
{
    if (active && !points.empty())
        return true;
    clearWalk();
    return false;
}

void CyclePointWalk::clearWalk()
{
    points.clear();
    index = 0;
    active = false;
}

void PeckGroup::reset()
{
    retract.reset();
    xTarget.reset();
    zTarget.reset();
    p.reset();
    q.reset();
    feed.reset();
    clearWalk();
}

void DrillGroup::reset()
{
    rPlane.reset();
    zTarget.reset();
    peck.reset();
    rapid.clear();
    clearWalk();
}

void BoreGroup::reset()
{
    rPlane.reset();
    clearWalk();
}

void TapGroup::reset()
{
    rPlane.reset();
    target.reset();
    startZ.reset();
    pitch.reset();
    reversalIndex.reset();
    radial = false;
    goingIn = false;
    clearWalk();
}

void CannedCycleState::reset()
{
    g71.reset();
    g70.reset();
    g72.reset();
    g73.reset();
    g74.reset();
    g75.reset();
    g83.reset();
    bore.reset();
    tap.reset();
}

}  // namespace dorvilex::lathe
