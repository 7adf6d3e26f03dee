/*
 * Turns a raw pointer position into the point a tool should use, with a label for it. snapPoint
 * works in canvas pixels and tries its candidates in a fixed order, returning at the first
 * capture, so the order of the blocks is the priority. Where a coordinate is left free, it is
 * converted to model units, rounded by snapToStep and converted back. The drawing and the index
 * are read but not changed, and no state is kept between calls.
 */
#include "app/lathe_cad/editing/Snapping.h"

#include "app/core/base/NumberText.h"

#include <cmath>

namespace dorvilex::lathe_cad {

namespace {

double distance(CanvasPoint a, CanvasPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool validSize(double v) { return std::isfinite(v) && v > 0.0; }

}  // namespace

double snapToStep(double value, double step)
{
    // On whole millionths, so 0.7 at 0.25 gives 0.75 and not 0.7500000001.
    const double p = std::round(step * 1e6);
    const double q = std::round(value * 1e6);
    // A step below half a millionth rounds to p = 0 and ends here too, before the division. For
    // 0.7 at 0.25, p is 250000 and q is 700000; q / p = 2.8 rounds to 3, and 3 * 250000 / 1e6
    // gives 0.75.
    if (!std::isfinite(p) || !std::isfinite(q) || !(p > 0.0))
        return 0.0;
    const double g = std::round(q / p);  // halves away from zero
    return g * p / 1e6;
}

std::vector<CanvasPoint> snapPointsOf(const CadElement& e)
{
    const auto& p = e.points;
    switch (e.type) {
    case ElementType::line:
    case ElementType::chamfer:
    case ElementType::groove:
    case ElementType::thread:
    case ElementType::eraser:
        return p;
    case ElementType::arc:
        // Such an arc is stored as centre, start, end, so the centre is left out.
        if (e.arcStartAngle && p.size() >= 3)
            return {p[1], p[2]};
        if (p.size() >= 2)
            return {p.front(), p.back()};
        return {};
    case ElementType::circle:
        if (p.empty())
            return {};
        return {p.front()};
    case ElementType::freehand:
        if (p.size() < 2)
            return p;
        return {p.front(), p.back()};
    }
    return {};
}

SnapOutcome snapPoint(const LatheDrawing& drawing, const SnapIndex& index,
                      const std::vector<MachinePoint>& customSnapPoints, const SnapRequest& request)
{
    const LatheView& v = drawing.view;
    const CanvasPoint p = request.pointer;
    const double s = snapStepMm();
    // An unusable size counts as 1 mm, so the corners and edges below still have a position.
    const double rawDiameter = validSize(drawing.rawDiameter) ? drawing.rawDiameter : 1.0;
    const double rawLength = validSize(drawing.rawLength) ? drawing.rawLength : 1.0;
    const double yTop = v.originY - rawDiameter / 2.0 * v.scaleX;
    const double xEnd = v.originX + rawLength * v.scaleZ;
    const auto zs = [&](double x) { return snapToStep((x - v.originX) / v.scaleZ, s); };
    // X is a diameter: the height above the axis is doubled before rounding, and atX halves it
    // again. At 4 px per mm, 41 px above the axis is 20.5, rounds to 21 and comes back as 42 px.
    const auto xs = [&](double y) { return snapToStep((v.originY - y) / v.scaleX * 2.0, s); };
    const auto atZ = [&](double x) { return v.originX + zs(x) * v.scaleZ; };
    const auto atX = [&](double y) { return v.originY - xs(y) / 2.0 * v.scaleX; };
    const std::string d0 = core::formatFixed(rawDiameter, 0);
    const std::string l0 = core::formatFixed(rawLength, 0);

    // A plain outcome leaves the marked target alone and a marked one sets it; the free step at
    // the end is the one that clears it.
    const auto plain = [](CanvasPoint q, std::string label) {
        return SnapOutcome{q, std::move(label), false, {}};
    };
    const auto marked = [](CanvasPoint q, std::string label) {
        return SnapOutcome{q, std::move(label), true, q};
    };

    // Where the corner radii overlap on a small stock, the earlier corner wins even if a later one
    // is nearer.
    const CanvasPoint c1{v.originX, yTop};
    if (distance(p, c1) < 1.5 * kSnapBase)
        return plain(c1, "Z0 Ø" + d0);
    const CanvasPoint c2{v.originX, v.originY};
    if (distance(p, c2) < 1.2 * kSnapBase)
        return plain(c2, "Z0 X0");
    const CanvasPoint c3{xEnd, yTop};
    if (distance(p, c3) < 1.2 * kSnapBase)
        return plain(c3, "Z" + l0 + " Ø" + d0);
    const CanvasPoint c4{xEnd, v.originY};
    if (distance(p, c4) < kSnapBase)
        return plain(c4, "Z" + l0 + " X0");
    if (auto q = index.nearestSnapPoint(p, request.arcTool ? 2.0 * kSnapBase : kSnapBase))
        return marked(*q, "punto");
    if (request.dimensionTool) {
        // A point mirrored across the axis lies within r of p exactly when
        // the point itself lies within r of p mirrored.
        const CanvasPoint mirroredPointer{p.x, 2.0 * v.originY - p.y};
        // With the axis at y 300, a pointer at 340 searches around 260; a point found at 262 is
        // returned at 338.
        if (auto q = index.nearestSnapPoint(mirroredPointer, kSnapBase))
            return marked({q->x, 2.0 * v.originY - q->y}, "simmetria");
    }
    // The first custom point in range wins, not the nearest.
    for (const MachinePoint& m : customSnapPoints) {
        const CanvasPoint q = v.modelToScreen(m);
        if (distance(p, q) < kSnapBase)
            return marked(q, "snap personalizzato");
    }
    // From here on one coordinate comes from the line and the other is rounded to the step.
    if (std::abs(p.x - v.originX) < 1.2 * kSnapBase)
        return plain({v.originX, atX(p.y)}, "faccia Z0");
    if (std::abs(p.y - yTop) < 1.2 * kSnapBase)
        return plain({atZ(p.x), yTop}, "Ø" + d0);
    if (drawing.boreDiameter) {
        const double b = *drawing.boreDiameter / 2.0 * v.scaleX;
        const std::string bore = "Ø" + core::formatFixed(*drawing.boreDiameter, 1) + " foro";
        if (std::abs(p.y - (v.originY - b)) < 1.2 * kSnapBase)
            return plain({atZ(p.x), v.originY - b}, bore);
        if (std::abs(p.y - (v.originY + b)) < 1.2 * kSnapBase)
            return plain({atZ(p.x), v.originY + b}, bore + " (specchio)");
    }
    if (std::abs(p.y - v.originY) < 0.8 * kSnapBase)
        return plain({atZ(p.x), v.originY}, "asse X0");
    if (std::abs(p.x - xEnd) < 0.8 * kSnapBase)
        return plain({xEnd, atX(p.y)}, "fine Z" + l0);
    // The aligned coordinate is taken over unrounded, so the new point matches the drawn one
    // exactly.
    if (auto a = index.firstAlignment(p, 0.5 * kSnapBase)) {
        if (a->horizontal)
            return plain({atZ(p.x), a->point.y}, "allineamento H");
        return plain({a->point.x, atX(p.y)}, "allineamento V");
    }
    return SnapOutcome{{atZ(p.x), atX(p.y)}, core::formatFixed(s, 0) + "mm", true, std::nullopt};
}

}  // namespace dorvilex::lathe_cad
