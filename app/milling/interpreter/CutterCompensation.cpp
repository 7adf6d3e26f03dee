#include "app/milling/interpreter/CutterCompensation.h"

#include <array>
#include <cmath>

namespace dorvilex::milling {
namespace {

Vec2 tangentAt(const CompSegment& arc, Vec2 p)
{
    const Vec2 d = p - arc.centre;
    const double rho = d.length();
    if (rho < 1e-12)
        return {1.0, 0.0};
    return arc.clockwise ? Vec2{d.y / rho, -d.x / rho} : Vec2{-d.y / rho, d.x / rho};
}

Vec2 lineDirection(const CompSegment& line)
{
    const Vec2 d = line.end - line.start;
    const double length = d.length();
    return length < 1e-12 ? Vec2{1.0, 0.0} : d * (1.0 / length);
}

// At most two candidate points.
struct Candidates {
    std::array<Vec2, 2> points{};
    int count = 0;
    void add(Vec2 p) { points[static_cast<std::size_t>(count++)] = p; }
};

Candidates lineCircle(Vec2 p, Vec2 d, Vec2 centre, double rho)
{
    Candidates out;
    const Vec2 f = p - centre;
    const double b = 2.0 * d.dot(f);
    const double disc = b * b - 4.0 * (f.dot(f) - rho * rho);
    if (disc < -1e-9)
        return out;
    const double q = disc > 0.0 ? std::sqrt(disc) : 0.0;
    out.add(p + d * ((-b - q) / 2.0));
    out.add(p + d * ((-b + q) / 2.0));
    return out;
}

Candidates circleCircle(Vec2 c1, double r1, Vec2 c2, double r2)
{
    Candidates out;
    const Vec2 delta = c2 - c1;
    const double m = delta.length();
    if (m < 1e-12 || m > r1 + r2 + 1e-9 || m < std::abs(r1 - r2) - 1e-9)
        return out;
    const double a = (r1 * r1 - r2 * r2 + m * m) / (2.0 * m);
    const double h = std::sqrt(std::max(r1 * r1 - a * a, 0.0));
    const Vec2 base = c1 + delta * (a / m);
    const Vec2 across{delta.y / m, -delta.x / m};
    out.add(base + across * h);
    out.add(base - across * h);
    return out;
}

}  // namespace

double Vec2::length() const { return std::sqrt(x * x + y * y); }

Vec2 CompSegment::startDirection() const { return arc ? tangentAt(*this, start) : lineDirection(*this); }

Vec2 CompSegment::endDirection() const { return arc ? tangentAt(*this, end) : lineDirection(*this); }

std::optional<double> CompSegment::offsetRadius(bool left, double radius) const
{
    const double rho = (start - centre).length();
    const Vec2 d = startDirection();
    const double side = left ? 1.0 : -1.0;
    const Vec2 n{-d.y * side, d.x * side};
    const double result = n.dot(centre - start) > 0.0 ? rho - radius : rho + radius;
    if (result <= 1e-6)
        return std::nullopt;
    return result;
}

Vec2 offsetPoint(Vec2 p, Vec2 d, bool left, double radius)
{
    const double side = left ? 1.0 : -1.0;
    return p + Vec2{-d.y * side, d.x * side} * radius;
}

std::optional<Vec2> cornerIntersection(const CompSegment& current, const CompSegment& next, bool left,
                                       Vec2 e1, Vec2 s2, double radius)
{
    Candidates found;
    if (!current.arc && !next.arc) {
        const Vec2 d1 = current.endDirection();
        const Vec2 d2 = next.startDirection();
        const double cross = d1.cross(d2);
        if (std::abs(cross) < 1e-12)
            return std::nullopt;
        return e1 + d1 * ((s2 - e1).cross(d2) / cross);
    }
    if (!current.arc) {
        const auto rho = next.offsetRadius(left, radius);
        if (!rho)
            return std::nullopt;
        found = lineCircle(e1, current.endDirection(), next.centre, *rho);
    } else if (!next.arc) {
        const auto rho = current.offsetRadius(left, radius);
        if (!rho)
            return std::nullopt;
        found = lineCircle(s2, next.startDirection(), current.centre, *rho);
    } else {
        const auto r1 = current.offsetRadius(left, radius);
        const auto r2 = next.offsetRadius(left, radius);
        if (!r1 || !r2)
            return std::nullopt;
        found = circleCircle(current.centre, *r1, next.centre, *r2);
    }
    if (found.count == 0)
        return std::nullopt;
    const Vec2 corner = current.end;
    auto score = [&](Vec2 p) { return (p - e1).length() + (p - s2).length() + (p - corner).length(); };
    Vec2 best = found.points[0];
    for (int index = 1; index < found.count; ++index)
        if (score(found.points[static_cast<std::size_t>(index)]) < score(best))
            best = found.points[static_cast<std::size_t>(index)];
    return best;
}

CompensatedMove compensatedTarget(const CompSegment& current, bool left,
                                  const std::optional<CompSegment>& next, bool startup, double radius,
                                  Vec2 tool)
{
    CompensatedMove move;
    if (!current.arc && (current.end - current.start).length() < 1e-9) {
        move.target = tool;
        return move;
    }
    const Vec2 d1 = current.endDirection();
    const Vec2 e1 = offsetPoint(current.end, d1, left, radius);
    move.target = e1;
    if (!next || (!next->arc && (next->end - next->start).length() < 1e-9))
        return move;
    const Vec2 d2 = next->startDirection();
    const Vec2 s2 = offsetPoint(next->start, d2, left, radius);
    if (startup) {
        move.target = s2;
        return move;
    }
    const double cross = d1.cross(d2);
    if (std::abs(cross) < 1e-9 && d1.dot(d2) > 0.0)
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
