#include "app/lathe/interpreter/CornerGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::lathe {

namespace {

// Lengths below this are no line; turns below this angle (rad) no corner.
constexpr double kTiny = 1e-9;
// A chamfer may use a line to its very end, within rounding.
constexpr double kFit = 1e-6;

}  // namespace

std::optional<CornerWord> cornerWordOf(const dialects::GCodeCommand& block)
{
    if (block.cornerChamfer)
        return CornerWord{*block.cornerChamfer, false};
    if (block.cornerRadius)
        return CornerWord{*block.cornerRadius, true};
    return std::nullopt;
}

CornerResult cutCorner(PlanePoint from, PlanePoint corner, PlanePoint to, const CornerWord& word)
{
    const double ax = corner.x - from.x;
    const double az = corner.z - from.z;
    const double bx = to.x - corner.x;
    const double bz = to.z - corner.z;
    const double la = std::hypot(ax, az);
    const double lb = std::hypot(bx, bz);
    if (!(la > kTiny) || !(lb > kTiny) || !std::isfinite(la) || !std::isfinite(lb))
        return {std::nullopt, CornerFault::noTurn};
    const double ux = ax / la, uz = az / la;
    const double vx = bx / lb, vz = bz / lb;
    // In the view with Z to the right and X up, a positive cross product is a
    // turn to the left, counter-clockwise: the G03 of a rounding.
    const double cross = uz * vx - ux * vz;
    const double dot = ux * vx + uz * vz;
    const double turn = std::atan2(std::abs(cross), dot);
    if (turn < kTiny || turn > std::numbers::pi - 1e-6)
        return {std::nullopt, CornerFault::noTurn};
    const double size = std::abs(word.size);
    // The distance from the sharp corner to where the cut meets each line.
    const double leg = word.rounded ? size * std::tan(turn / 2.0) : size;
    if (!std::isfinite(leg) || leg > la + kFit || leg > lb + kFit)
        return {std::nullopt, CornerFault::tooLarge};
    CornerCut cut;
    cut.start = {corner.x - ux * leg, corner.z - uz * leg};
    cut.end = {corner.x + vx * leg, corner.z + vz * leg};
    cut.rounded = word.rounded;
    cut.counterClockwise = cross > 0.0;
    if (word.rounded) {
        // The centre lies on the inside of the turn, square to the first line.
        const double side = cut.counterClockwise ? 1.0 : -1.0;
        cut.radius = size;
        cut.centre = {cut.start.x + side * uz * size, cut.start.z - side * ux * size};
    }
    return {cut, std::nullopt};
}

void roundingPoints(const CornerCut& cut, std::vector<PlanePoint>& out)
{
    out.clear();
    const double a0 = std::atan2(cut.start.z - cut.centre.z, cut.start.x - cut.centre.x);
    const double a1 = std::atan2(cut.end.z - cut.centre.z, cut.end.x - cut.centre.x);
    double sweep = a1 - a0;
    // A rounding is always the short way round: under half a turn.
    while (sweep > std::numbers::pi)
        sweep -= 2.0 * std::numbers::pi;
    while (sweep < -std::numbers::pi)
        sweep += 2.0 * std::numbers::pi;
    const int count = static_cast<int>(std::clamp(std::ceil(std::abs(sweep) * cut.radius * 2.0), 8.0, 100.0));
    for (int k = 1; k < count; ++k) {
        const double a = a0 + sweep * k / count;
        out.push_back({cut.centre.x + cut.radius * std::cos(a), cut.centre.z + cut.radius * std::sin(a)});
    }
    out.push_back(cut.end);
}

}  // namespace dorvilex::lathe
