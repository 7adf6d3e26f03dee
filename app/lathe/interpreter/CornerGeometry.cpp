#include "app/lathe/interpreter/CornerGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::lathe {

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
    const double size = std::abs(word.size);
    CornerFault fault = CornerFault::none;
    CornerCut cut;
    cut.rounded = word.rounded;
    if (word.rounded) {
        const std::optional<cnc::Fillet> fillet = cnc::filletCorner(from, corner, to, size, &fault);
        if (!fillet)
            return {std::nullopt, fault};
        cut.start = fillet->tangentIn;
        cut.end = fillet->tangentOut;
        cut.centre = fillet->arc.centre;
        cut.radius = size;
        cut.counterClockwise = fillet->arc.ccw;
        return {cut, std::nullopt};
    }
    const std::optional<cnc::ContourElement> chamfer = cnc::chamferCorner(from, corner, to, size, &fault);
    if (!chamfer)
        return {std::nullopt, fault};
    cut.start = chamfer->start;
    cut.end = chamfer->end;
    // The way the corner turns, as a rounding there would.
    cut.counterClockwise = cnc::cross(corner - from, to - corner) > 0.0;
    return {cut, std::nullopt};
}

void roundingPoints(const CornerCut& cut, std::vector<PlanePoint>& out)
{
    out.clear();
    const double a0 = std::atan2(cut.start.u - cut.centre.u, cut.start.v - cut.centre.v);
    const double a1 = std::atan2(cut.end.u - cut.centre.u, cut.end.v - cut.centre.v);
    double sweep = a1 - a0;
    // A rounding is always the short way round: under half a turn.
    while (sweep > std::numbers::pi)
        sweep -= 2.0 * std::numbers::pi;
    while (sweep < -std::numbers::pi)
        sweep += 2.0 * std::numbers::pi;
    const int count = static_cast<int>(std::clamp(std::ceil(std::abs(sweep) * cut.radius * 2.0), 8.0, 100.0));
    for (int k = 1; k < count; ++k) {
        const double a = a0 + sweep * k / count;
        out.push_back({cut.centre.u + cut.radius * std::sin(a), cut.centre.v + cut.radius * std::cos(a)});
    }
    out.push_back(cut.end);
}

}  // namespace dorvilex::lathe
