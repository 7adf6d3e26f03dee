#include "app/cnc/contour/ContourElement.h"

#include <algorithm>
#include <numbers>

namespace dorvilex::cnc {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

}  // namespace

void PlaneBox::add(PlanePoint p)
{
    min.u = std::min(min.u, p.u);
    min.v = std::min(min.v, p.v);
    max.u = std::max(max.u, p.u);
    max.v = std::max(max.v, p.v);
}

void PlaneBox::add(const PlaneBox& other)
{
    if (other.empty())
        return;
    add(other.min);
    add(other.max);
}

double angleOf(PlanePoint p, PlanePoint centre) { return std::atan2(p.v - centre.v, p.u - centre.u); }

double arcSweep(const ContourElement& arc)
{
    const double a0 = angleOf(arc.start, arc.centre);
    const double a1 = angleOf(arc.end, arc.centre);
    if (nearlyEqual(arc.start, arc.end, kPointTolerance))
        return arc.ccw ? kTwoPi : -kTwoPi;
    double sweep = a1 - a0;
    if (arc.ccw) {
        while (sweep <= 0.0)
            sweep += kTwoPi;
    } else {
        while (sweep >= 0.0)
            sweep -= kTwoPi;
    }
    return sweep;
}

bool arcContainsAngle(const ContourElement& arc, PlanePoint p)
{
    const double sweep = arcSweep(arc);
    double rel = angleOf(p, arc.centre) - angleOf(arc.start, arc.centre);
    // Measured the arc's own way round, in [0, 2π).
    if (sweep < 0.0)
        rel = -rel;
    rel = std::fmod(rel, kTwoPi);
    if (rel < 0.0)
        rel += kTwoPi;
    const double slack = kPointTolerance / std::max(arc.radius(), kPointTolerance);
    return rel <= std::abs(sweep) + slack || rel >= kTwoPi - slack;
}

double elementLength(const ContourElement& e)
{
    if (!e.isArc())
        return distance(e.start, e.end);
    return std::abs(arcSweep(e)) * e.radius();
}

PlanePoint pointAlong(const ContourElement& e, double t)
{
    if (!e.isArc())
        return e.start + (e.end - e.start) * t;
    const double angle = angleOf(e.start, e.centre) + arcSweep(e) * t;
    const double r = e.radius();
    return {e.centre.u + r * std::cos(angle), e.centre.v + r * std::sin(angle)};
}

PlanePoint startTangent(const ContourElement& e)
{
    if (!e.isArc())
        return normalized(e.end - e.start);
    const PlanePoint radial = normalized(e.start - e.centre);
    return e.ccw ? leftNormal(radial) : -leftNormal(radial);
}

PlanePoint endTangent(const ContourElement& e)
{
    if (!e.isArc())
        return normalized(e.end - e.start);
    const PlanePoint radial = normalized(e.end - e.centre);
    return e.ccw ? leftNormal(radial) : -leftNormal(radial);
}

ContourElement reversed(const ContourElement& e) { return {e.kind, e.end, e.start, e.centre, !e.ccw}; }

ContourElement rotated(const ContourElement& e, PlanePoint pivot, double angle)
{
    return {e.kind, rotateAbout(e.start, pivot, angle), rotateAbout(e.end, pivot, angle),
            rotateAbout(e.centre, pivot, angle), e.ccw};
}

PlaneBox elementBounds(const ContourElement& e)
{
    PlaneBox box;
    box.add(e.start);
    box.add(e.end);
    if (!e.isArc())
        return box;
    const double r = e.radius();
    const PlanePoint extremes[] = {{e.centre.u + r, e.centre.v},
                                   {e.centre.u, e.centre.v + r},
                                   {e.centre.u - r, e.centre.v},
                                   {e.centre.u, e.centre.v - r}};
    for (const PlanePoint p : extremes)
        if (arcContainsAngle(e, p))
            box.add(p);
    return box;
}

double distanceToSegment(PlanePoint p, PlanePoint a, PlanePoint b)
{
    const PlanePoint ab = b - a;
    const double len2 = dot(ab, ab);
    if (len2 <= 0.0)
        return distance(p, a);
    const double t = std::clamp(dot(p - a, ab) / len2, 0.0, 1.0);
    return distance(p, a + ab * t);
}

double distanceToElement(PlanePoint p, const ContourElement& e)
{
    if (!e.isArc())
        return distanceToSegment(p, e.start, e.end);
    const double r = e.radius();
    const double d = distance(p, e.centre);
    if (d > 0.0) {
        const PlanePoint foot = e.centre + (p - e.centre) * (r / d);
        if (arcContainsAngle(e, foot))
            return std::abs(d - r);
    }
    return std::min(distance(p, e.start), distance(p, e.end));
}

Crossings intersectLines(PlanePoint a1, PlanePoint b1, PlanePoint a2, PlanePoint b2)
{
    return intersectLinesAlong(a1, b1 - a1, a2, b2 - a2);
}

Crossings intersectLinesAlong(PlanePoint a1, PlanePoint d1, PlanePoint a2, PlanePoint d2)
{
    Crossings out;
    const double denom = cross(d1, d2);
    // Parallel within about 1e-12 of a radian per mm²: no single crossing.
    if (std::abs(denom) <= 1e-12 * std::max(1.0, length(d1) * length(d2)))
        return out;
    const double t = cross(a2 - a1, d2) / denom;
    out.at[0] = a1 + d1 * t;
    out.count = 1;
    return out;
}

Crossings intersectLineCircle(PlanePoint a, PlanePoint b, PlanePoint centre, double radius)
{
    Crossings out;
    const PlanePoint d = b - a;
    const double len = length(d);
    if (len <= 0.0)
        return out;
    const PlanePoint dir = d * (1.0 / len);
    // The foot of the centre on the line, and half the chord either side.
    const double along = dot(centre - a, dir);
    const PlanePoint foot = a + dir * along;
    const double off = distance(centre, foot);
    if (off > radius + kPointTolerance)
        return out;
    const double half = off >= radius ? 0.0 : std::sqrt(radius * radius - off * off);
    if (half <= kPointTolerance) {
        out.at[0] = foot;
        out.count = 1;
        return out;
    }
    out.at[0] = foot - dir * half;
    out.at[1] = foot + dir * half;
    out.count = 2;
    return out;
}

Crossings intersectCircles(PlanePoint c1, double r1, PlanePoint c2, double r2)
{
    Crossings out;
    const double d = distance(c1, c2);
    if (d <= kPointTolerance || d > r1 + r2 + kPointTolerance || d < std::abs(r1 - r2) - kPointTolerance)
        return out;
    // Distance from c1 along the centre line to the common chord.
    const double a = (d * d + r1 * r1 - r2 * r2) / (2.0 * d);
    const double h2 = r1 * r1 - a * a;
    const PlanePoint dir = (c2 - c1) * (1.0 / d);
    const PlanePoint mid = c1 + dir * a;
    if (h2 <= kPointTolerance * kPointTolerance) {
        out.at[0] = mid;
        out.count = 1;
        return out;
    }
    const double h = std::sqrt(h2);
    out.at[0] = mid + leftNormal(dir) * h;
    out.at[1] = mid - leftNormal(dir) * h;
    out.count = 2;
    return out;
}

Crossings intersectCarriers(const ContourElement& e1, const ContourElement& e2)
{
    if (!e1.isArc() && !e2.isArc())
        return intersectLines(e1.start, e1.end, e2.start, e2.end);
    if (!e1.isArc())
        return intersectLineCircle(e1.start, e1.end, e2.centre, e2.radius());
    if (!e2.isArc())
        return intersectLineCircle(e2.start, e2.end, e1.centre, e1.radius());
    return intersectCircles(e1.centre, e1.radius(), e2.centre, e2.radius());
}

std::optional<double> offsetArcRadius(const ContourElement& arc, double d)
{
    // Left of a counter-clockwise arc is its centre's side.
    const double r = arc.radius();
    const double nr = arc.ccw ? r - d : r + d;
    if (nr <= kPointTolerance)
        return std::nullopt;
    return nr;
}

std::optional<ContourElement> offsetElement(const ContourElement& e, double d)
{
    if (!e.isArc()) {
        const PlanePoint dir = normalized(e.end - e.start);
        if (length(e.end - e.start) <= kPointTolerance)
            return std::nullopt;
        const PlanePoint shift = leftNormal(dir) * d;
        return ContourElement::line(e.start + shift, e.end + shift);
    }
    const std::optional<double> radius = offsetArcRadius(e, d);
    if (!radius)
        return std::nullopt;
    const double nr = *radius;
    const PlanePoint s = e.centre + normalized(e.start - e.centre) * nr;
    const bool wholeCircle = nearlyEqual(e.start, e.end, kPointTolerance);
    const PlanePoint t = wholeCircle ? s : e.centre + normalized(e.end - e.centre) * nr;
    return ContourElement::arc(s, t, e.centre, e.ccw);
}

bool onElementExtent(const ContourElement& e, PlanePoint p)
{
    if (e.isArc())
        return arcContainsAngle(e, p);
    return distanceToSegment(p, e.start, e.end) <= kPointTolerance;
}

void intersectElements(const ContourElement& e1, const ContourElement& e2, std::vector<PlanePoint>& out)
{
    out.clear();
    const Crossings c = intersectCarriers(e1, e2);
    for (int i = 0; i < c.count; ++i)
        if (onElementExtent(e1, c.at[i]) && onElementExtent(e2, c.at[i]))
            out.push_back(c.at[i]);
}

}  // namespace dorvilex::cnc
