#include "app/milling/interpreter/CutterCompensation.h"

#include <cmath>
#include <utility>

namespace dorvilex::milling {

using cnc::ContourElement;
using cnc::PlanePoint;

namespace {

// A move without a direction of its own runs along +X.
PlanePoint orAlongX(PlanePoint d) { return d == PlanePoint{} ? PlanePoint{1.0, 0.0} : d; }

double side(bool left, double radius) { return left ? radius : -radius; }

}  // namespace

PlanePoint startDirection(const ContourElement& move)
{
    if (!move.isArc() && cnc::length(move.end - move.start) < 1e-12)
        return {1.0, 0.0};
    return orAlongX(cnc::startTangent(move));
}

PlanePoint endDirection(const ContourElement& move)
{
    if (!move.isArc() && cnc::length(move.end - move.start) < 1e-12)
        return {1.0, 0.0};
    return orAlongX(cnc::endTangent(move));
}

std::optional<double> offsetRadius(const ContourElement& arc, bool left, double radius)
{
    return cnc::offsetArcRadius(arc, side(left, radius));
}

PlanePoint offsetPoint(PlanePoint p, PlanePoint d, bool left, double radius)
{
    return cnc::offsetLeft(p, d, side(left, radius));
}

std::optional<PlanePoint> cornerIntersection(const ContourElement& current, const ContourElement& next,
                                             bool left, PlanePoint e1, PlanePoint s2, double radius)
{
    cnc::Crossings found;
    if (!current.isArc() && !next.isArc()) {
        found = cnc::intersectLinesAlong(e1, endDirection(current), s2, startDirection(next));
        if (found.count == 0)
            return std::nullopt;
        return found.at[0];
    }
    if (!current.isArc()) {
        const auto rho = offsetRadius(next, left, radius);
        if (!rho)
            return std::nullopt;
        found = cnc::intersectLineCircle(e1, e1 + endDirection(current), next.centre, *rho);
    } else if (!next.isArc()) {
        const auto rho = offsetRadius(current, left, radius);
        if (!rho)
            return std::nullopt;
        found = cnc::intersectLineCircle(s2, s2 + startDirection(next), current.centre, *rho);
    } else {
        const auto r1 = offsetRadius(current, left, radius);
        const auto r2 = offsetRadius(next, left, radius);
        if (!r1 || !r2)
            return std::nullopt;
        found = cnc::intersectCircles(current.centre, *r1, next.centre, *r2);
        // The crossing to the right of the line between the centres is
        // weighed first, so it is the one a tie keeps (a path that turns
        // straight back from one arc into the next).
        if (found.count == 2)
            std::swap(found.at[0], found.at[1]);
    }
    if (found.count == 0)
        return std::nullopt;
    // Of two crossings, the one nearest both offset ends and the corner.
    const PlanePoint corner = current.end;
    auto score = [&](PlanePoint p) {
        return cnc::distance(p, e1) + cnc::distance(p, s2) + cnc::distance(p, corner);
    };
    PlanePoint best = found.at[0];
    for (int index = 1; index < found.count; ++index)
        if (score(found.at[index]) < score(best))
            best = found.at[index];
    return best;
}

CompensatedMove compensatedTarget(const ContourElement& current, bool left,
                                  const std::optional<ContourElement>& next, bool startup, double radius,
                                  PlanePoint tool)
{
    CompensatedMove move;
    if (!current.isArc() && cnc::length(current.end - current.start) < 1e-9) {
        move.target = tool;
        return move;
    }
    const PlanePoint d1 = endDirection(current);
    const PlanePoint e1 = offsetPoint(current.end, d1, left, radius);
    move.target = e1;
    if (!next || (!next->isArc() && cnc::length(next->end - next->start) < 1e-9))
        return move;
    const PlanePoint d2 = startDirection(*next);
    const PlanePoint s2 = offsetPoint(next->start, d2, left, radius);
    if (startup) {
        move.target = s2;
        return move;
    }
    const double cross = cnc::cross(d1, d2);
    if (std::abs(cross) < 1e-9 && cnc::dot(d1, d2) > 0.0)
        return move;
    const bool outside = left ? !(cross > 0.0) : cross > 0.0;
    if (outside) {
        // The corner arc turns with the path around the outside: clockwise on
        // the left of the path, counter-clockwise on the right, a reversal too.
        move.cornerStart = e1;
        move.target = s2;
        move.cornerArc = true;
        move.cornerClockwise = left;
        return move;
    }
    if (const auto meet = cornerIntersection(current, *next, left, e1, s2, radius)) {
        move.target = *meet;
        return move;
    }
    move.cornerStart = e1;
    move.target = s2;
    return move;
}

}  // namespace dorvilex::milling
