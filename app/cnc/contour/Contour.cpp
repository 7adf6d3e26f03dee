#include "app/cnc/contour/Contour.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <numbers>

namespace dorvilex::cnc {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

bool isWholeCircle(const ContourElement& e)
{
    return e.isArc() && nearlyEqual(e.start, e.end, kPointTolerance);
}

// The angle from the arc's start to the direction of `p`, the arc's own
// way round, in [0, 2π).
double turnFromStart(const ContourElement& arc, PlanePoint p, PlanePoint from)
{
    double rel = angleOf(p, arc.centre) - angleOf(from, arc.centre);
    if (!arc.ccw)
        rel = -rel;
    rel = std::fmod(rel, kTwoPi);
    return rel < 0.0 ? rel + kTwoPi : rel;
}

// Where `p` (on the element's carrier) lies along it: 0 at the start, 1 at
// the end; a line's value runs on beyond both.
double paramAlong(const ContourElement& e, PlanePoint p)
{
    if (!e.isArc()) {
        const PlanePoint d = e.end - e.start;
        const double len2 = dot(d, d);
        return len2 > 0.0 ? dot(p - e.start, d) / len2 : 0.0;
    }
    return turnFromStart(e, p, e.start) / std::abs(arcSweep(e));
}

// The element with its end (or start) moved to `to`; none without a point.
std::optional<ContourElement> movedEnd(const ContourElement& element, std::optional<PlanePoint> to, bool end)
{
    if (!to)
        return std::nullopt;
    ContourElement out = element;
    (end ? out.end : out.start) = *to;
    return out;
}

struct OffsetPiece {
    ContourElement original;
    ContourElement offset;
    std::size_t index = 0;  // of the original in its contour
};

// Which way the contour turns from piece `a` to piece `b`: by their
// tangents, or where they run back along each other, by the way the arcs
// that dropped out between them turned.
bool turnsLeftBetween(const Contour& contour, const OffsetPiece& a, const OffsetPiece& b, double d)
{
    const double turn = cross(endTangent(a.original), startTangent(b.original));
    if (std::abs(turn) > 1e-9)
        return turn > 0.0;
    const std::size_t n = contour.elements.size();
    for (std::size_t i = (a.index + 1) % n; i != b.index; i = (i + 1) % n)
        if (contour.elements[i].isArc())
            return contour.elements[i].ccw;
    return d < 0.0;
}

// True when the middle of `e` comes nearer the contour than the offset
// distance: the piece belongs to a part the offset has closed up.
bool tooNearTheContour(const Contour& contour, const std::vector<PlaneBox>& bounds, const ContourElement& e,
                       double d)
{
    const PlanePoint mid = pointAlong(e, 0.5);
    const double least = std::abs(d) - 1e-6;
    for (std::size_t i = 0; i < contour.elements.size(); ++i) {
        // Only an element whose box comes within the distance can be nearer.
        const PlaneBox& box = bounds[i];
        if (mid.u < box.min.u - least || mid.u > box.max.u + least || mid.v < box.min.v - least
            || mid.v > box.max.v + least)
            continue;
        if (distanceToElement(mid, contour.elements[i]) < least)
            return true;
    }
    return false;
}

// Joins the offset pieces into `out`; returns the index of a piece the
// joins turned inside out, or that lies too near the contour (to be
// dropped), or -1.
int joinOffsetPieces(const Contour& contour, const std::vector<PlaneBox>& bounds,
                     const std::vector<OffsetPiece>& pieces, double d, std::vector<ContourElement>& out)
{
    const bool closed = contour.closed;
    const std::size_t n = pieces.size();
    std::vector<ContourElement> work;
    work.reserve(n);
    for (const OffsetPiece& p : pieces)
        work.push_back(p.offset);
    // What goes between piece k and the next, when the corner needs a bridge.
    std::vector<std::optional<ContourElement>> bridges(n);
    const std::size_t joins = closed ? (n > 1 ? n : 0) : (n > 0 ? n - 1 : 0);
    for (std::size_t k = 0; k < joins; ++k) {
        ContourElement& a = work[k];
        ContourElement& b = work[(k + 1) % n];
        const PlanePoint corner = pieces[k].original.end;
        if (nearlyEqual(a.end, b.start, kPointTolerance)) {
            b.start = a.end;
            continue;
        }
        const bool turnsLeft = turnsLeftBetween(contour, pieces[k], pieces[(k + 1) % n], d);
        if ((turnsLeft ? 1.0 : -1.0) * d > 0.0) {
            // Concave: both pieces stop where they cross, the crossing
            // nearest the gap.
            const Crossings c = intersectCarriers(a, b);
            if (c.count > 0) {
                const PlanePoint mid = (a.end + b.start) * 0.5;
                PlanePoint at = c.at[0];
                if (c.count == 2 && distance(c.at[1], mid) < distance(at, mid))
                    at = c.at[1];
                a.end = at;
                b.start = at;
                continue;
            }
            bridges[k] = ContourElement::line(a.end, b.start);
            continue;
        }
        bridges[k] = ContourElement::arc(a.end, b.start, corner, turnsLeft);
    }
    for (std::size_t k = 0; k < n; ++k) {
        const ContourElement& was = pieces[k].offset;
        const ContourElement& now = work[k];
        if (!now.isArc()) {
            if (dot(now.end - now.start, was.end - was.start) <= 0.0
                || length(now.end - now.start) <= kPointTolerance)
                return static_cast<int>(k);
        } else if (!isWholeCircle(was)
                   && std::abs(arcSweep(now))
                          > std::abs(arcSweep(was)) + 1e-9 + kPointTolerance / now.radius()) {
            return static_cast<int>(k);
        }
        if (tooNearTheContour(contour, bounds, now, d))
            return static_cast<int>(k);
    }
    out.clear();
    for (std::size_t k = 0; k < n; ++k) {
        out.push_back(work[k]);
        if (bridges[k])
            out.push_back(*bridges[k]);
    }
    return -1;
}

}  // namespace

double signedArea(const Contour& contour)
{
    double twice = 0.0;
    for (const ContourElement& e : contour.elements) {
        twice += cross(e.start, e.end);
        if (e.isArc()) {
            const double r = e.radius();
            const double sweep = arcSweep(e);
            twice += r * r * (sweep - std::sin(sweep));
        }
    }
    return 0.5 * twice;
}

Contour reversed(const Contour& contour)
{
    Contour out;
    out.closed = contour.closed;
    out.elements.reserve(contour.elements.size());
    for (auto it = contour.elements.rbegin(); it != contour.elements.rend(); ++it)
        out.elements.push_back(reversed(*it));
    return out;
}

PlaneBox contourBounds(const Contour& contour)
{
    PlaneBox box;
    for (const ContourElement& e : contour.elements)
        box.add(elementBounds(e));
    return box;
}

std::vector<Contour> joinElements(const std::vector<ContourElement>& elements, double tolerance)
{
    std::vector<Contour> out;
    std::vector<bool> used(elements.size(), false);
    auto closes = [&](const std::deque<ContourElement>& chain) {
        if (chain.size() == 1)
            return isWholeCircle(chain.front());
        return nearlyEqual(chain.back().end, chain.front().start, tolerance);
    };
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (used[i])
            continue;
        used[i] = true;
        std::deque<ContourElement> chain{elements[i]};
        bool closed = closes(chain);
        // Forward from the chain's end, then backward from its start.
        for (int side = 0; side < 2 && !closed; ++side) {
            for (bool grown = true; grown && !closed;) {
                grown = false;
                const PlanePoint at = side == 0 ? chain.back().end : chain.front().start;
                for (std::size_t j = 0; j < elements.size() && !grown; ++j) {
                    if (used[j])
                        continue;
                    ContourElement e = elements[j];
                    const bool startMeets = nearlyEqual(side == 0 ? e.start : e.end, at, tolerance);
                    const bool endMeets = nearlyEqual(side == 0 ? e.end : e.start, at, tolerance);
                    if (!startMeets && !endMeets)
                        continue;
                    if (!startMeets)
                        e = reversed(e);
                    if (side == 0) {
                        e.start = at;
                        chain.push_back(e);
                    } else {
                        e.end = at;
                        chain.push_front(e);
                    }
                    used[j] = true;
                    grown = true;
                    closed = closes(chain);
                }
            }
        }
        if (closed && chain.size() > 1)
            chain.back().end = chain.front().start;
        out.push_back({{chain.begin(), chain.end()}, closed});
    }
    return out;
}

Contour offsetContour(const Contour& contour, double distance)
{
    std::vector<OffsetPiece> pieces;
    pieces.reserve(contour.elements.size());
    std::vector<PlaneBox> bounds;
    bounds.reserve(contour.elements.size());
    for (const ContourElement& e : contour.elements)
        bounds.push_back(elementBounds(e));
    for (std::size_t i = 0; i < contour.elements.size(); ++i)
        if (auto off = offsetElement(contour.elements[i], distance))
            pieces.push_back({contour.elements[i], *off, i});
    Contour out;
    out.closed = contour.closed;
    // Each pass drops at most one piece the joins turned inside out.
    while (!pieces.empty()) {
        const int bad = joinOffsetPieces(contour, bounds, pieces, distance, out.elements);
        if (bad < 0)
            return out;
        pieces.erase(pieces.begin() + bad);
    }
    out.elements.clear();
    return out;
}

std::optional<ContourElement> trimToElement(const ContourElement& element, const ContourElement& boundary,
                                            bool keepStart)
{
    std::vector<PlanePoint> hits;
    intersectElements(element, boundary, hits);
    const double eps = kPointTolerance / std::max(elementLength(element), kPointTolerance);
    std::optional<PlanePoint> best;
    double bestParam = keepStart ? 2.0 : -1.0;
    for (const PlanePoint p : hits) {
        const double t = paramAlong(element, p);
        if (keepStart ? (t > eps && t < bestParam) : (t < 1.0 - eps && t > bestParam)) {
            bestParam = t;
            best = p;
        }
    }
    return movedEnd(element, best, keepStart);
}

std::optional<ContourElement> extendToElement(const ContourElement& element, const ContourElement& boundary,
                                              bool atEnd)
{
    const Crossings c = intersectCarriers(element, boundary);
    std::optional<PlanePoint> best;
    double bestReach = 1e300;
    for (int i = 0; i < c.count; ++i) {
        const PlanePoint p = c.at[i];
        if (!onElementExtent(boundary, p))
            continue;
        double reach = 0.0;
        if (!element.isArc()) {
            const double t = paramAlong(element, p);
            reach = atEnd ? t - 1.0 : -t;
            if (reach < -1e-12)
                continue;
        } else {
            // How far round past the end (or back before the start) the circle
            // goes to reach the point; the arc may not close on itself.
            const double sweep = std::abs(arcSweep(element));
            reach = atEnd ? turnFromStart(element, p, element.end)
                          : turnFromStart(reversed(element), p, element.start);
            if (reach + sweep >= kTwoPi)
                continue;
        }
        if (reach < bestReach) {
            bestReach = reach;
            best = p;
        }
    }
    return movedEnd(element, best, atEnd);
}

namespace {

// The two sides of a corner, as unit vectors away from it, and their
// lengths; the fault when there is no corner to cut.
struct CornerSides {
    PlanePoint back;
    PlanePoint ahead;
    double lenIn = 0.0;
    double lenOut = 0.0;
    double turn = 0.0;  // how far the path turns at the corner, 0 … π
};

CornerFault measureSides(PlanePoint before, PlanePoint corner, PlanePoint after, double size,
                         double straightOn, CornerSides& out)
{
    if (!(size > 0.0))
        return CornerFault::noSize;
    out.lenIn = distance(before, corner);
    out.lenOut = distance(corner, after);
    // A side without length, or one of no finite length, makes no corner.
    if (!(out.lenIn > kPointTolerance && out.lenOut > kPointTolerance)
        || !std::isfinite(out.lenIn + out.lenOut))
        return CornerFault::noTurn;
    out.back = (before - corner) * (1.0 / out.lenIn);
    out.ahead = (after - corner) * (1.0 / out.lenOut);
    // From the cross and dot products, which stay exact where the sides run
    // nearly straight on or back (an arc cosine there loses half its digits).
    out.turn = std::atan2(std::abs(cross(out.back, out.ahead)), -dot(out.back, out.ahead));
    // Straight on, or straight back: no corner.
    if (out.turn < straightOn || out.turn > std::numbers::pi - 1e-6)
        return CornerFault::noTurn;
    return CornerFault::none;
}

void tell(CornerFault* why, CornerFault fault)
{
    if (why)
        *why = fault;
}

// The corner's sides, or none with the reason told.
std::optional<CornerSides> cornerSides(PlanePoint before, PlanePoint corner, PlanePoint after, double size,
                                       CornerFault* why, double straightOn)
{
    CornerSides sides;
    const CornerFault fault = measureSides(before, corner, after, size, straightOn, sides);
    tell(why, fault);
    if (fault != CornerFault::none)
        return std::nullopt;
    return sides;
}

// True when a cut `along` back from the corner fits on both sides; else
// tells that it is too large.
bool fitsOnSides(const CornerSides& sides, double along, CornerFault* why)
{
    if (along > sides.lenIn + kPointTolerance || along > sides.lenOut + kPointTolerance) {
        tell(why, CornerFault::tooLarge);
        return false;
    }
    return true;
}

}  // namespace

std::optional<Fillet> filletCorner(PlanePoint before, PlanePoint corner, PlanePoint after, double radius,
                                   CornerFault* why, double straightOn)
{
    const std::optional<CornerSides> sides = cornerSides(before, corner, after, radius, why, straightOn);
    if (!sides)
        return std::nullopt;
    const double along = radius * std::tan(sides->turn / 2.0);
    if (!fitsOnSides(*sides, along, why))
        return std::nullopt;
    const PlanePoint centre
        = corner + normalized(sides->back + sides->ahead) * (radius / std::cos(sides->turn / 2.0));
    Fillet out;
    out.tangentIn = corner + sides->back * along;
    out.tangentOut = corner + sides->ahead * along;
    out.arc
        = ContourElement::arc(out.tangentIn, out.tangentOut, centre, cross(-sides->back, sides->ahead) > 0.0);
    return out;
}

std::optional<ContourElement> chamferCorner(PlanePoint before, PlanePoint corner, PlanePoint after,
                                            double distance, CornerFault* why, double straightOn)
{
    const std::optional<CornerSides> sides = cornerSides(before, corner, after, distance, why, straightOn);
    if (!sides || !fitsOnSides(*sides, distance, why))
        return std::nullopt;
    return ContourElement::line(corner + sides->back * distance, corner + sides->ahead * distance);
}

std::optional<ContourElement> chamferCornerOfLength(PlanePoint before, PlanePoint corner, PlanePoint after,
                                                    double length, CornerFault* why, double straightOn)
{
    const std::optional<CornerSides> sides = cornerSides(before, corner, after, length, why, straightOn);
    if (!sides)
        return std::nullopt;
    // The chamfer is the base of an isosceles triangle whose apex angle is
    // π − turn: its legs are length / (2 cos(turn / 2)).
    const double leg = length / (2.0 * std::cos(sides->turn / 2.0));
    if (!fitsOnSides(*sides, leg, why))
        return std::nullopt;
    return ContourElement::line(corner + sides->back * leg, corner + sides->ahead * leg);
}

}  // namespace dorvilex::cnc
