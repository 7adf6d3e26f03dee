/*
 * Turns the closed outlines of an exported drawing into wall triangles of a given height. The
 * request is read leniently: unusable points and rings are dropped, and the rest are sorted by
 * nesting into outer contours and holes. Rings are stored open, without a repeated first point,
 * and each loop over edges joins the last corner to the first. The sign of a ring's area gives its
 * direction, which decides the side its walls face. Failures come back as values, which the
 * request check turns into message keys.
 */
#include "app/printer/cad/SketchExtrusion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace dorvilex::printer {

namespace {

using Json = nlohmann::ordered_json;

constexpr double kSameCorner = 1e-6;
// In square drawing units: a 0.3 by 0.3 square has 0.09 and is dropped.
constexpr double kMinArea = 0.1;

// The type is tested first because get<double>() throws on a string.
bool finite(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// Takes [x, y] or an object. In an object z stands in for a y that is missing or not a finite
// number, so {"x": 1, "z": 2} gives (1, 2).
std::optional<std::pair<double, double>> readPoint(const Json& p)
{
    if (p.is_array()) {
        if (p.size() < 2 || !finite(p[0]) || !finite(p[1]))
            return std::nullopt;
        return std::pair{p[0].get<double>(), p[1].get<double>()};
    }
    if (!p.is_object())
        return std::nullopt;
    const auto x = p.find("x");
    if (x == p.end() || !finite(*x))
        return std::nullopt;
    auto y = p.find("y");
    if (y == p.end() || !finite(*y))
        y = p.find("z");
    if (y == p.end() || !finite(*y))
        return std::nullopt;
    return std::pair{x->get<double>(), y->get<double>()};
}

}  // namespace

SketchRing SketchRing::fromPoints(const std::vector<std::pair<double, double>>& points)
{
    SketchRing r;
    for (const auto& [x, y] : points) {
        // Compares with the last point kept, not the last one read, so a run of tiny steps cannot
        // vanish whole: of x = 0, 6e-7 and 1.2e-6 the third is kept.
        if (!r.xs.empty() && std::abs(x - r.xs.back()) <= kSameCorner
            && std::abs(y - r.ys.back()) <= kSameCorner)
            continue;
        r.xs.push_back(x);
        r.ys.push_back(y);
    }
    // Drops the points that repeat the start. Fewer than three corners may remain; isUsableRing
    // sorts such rings out later.
    while (r.xs.size() >= 2 && std::abs(r.xs.back() - r.xs.front()) <= kSameCorner
           && std::abs(r.ys.back() - r.ys.front()) <= kSameCorner) {
        r.xs.pop_back();
        r.ys.pop_back();
    }
    return r;
}

SketchRing SketchRing::reversed() const
{
    return SketchRing{{xs.rbegin(), xs.rend()}, {ys.rbegin(), ys.rend()}};
}

// Shoelace sum, positive for a counter-clockwise ring: (0,0), (2,0), (2,1) gives 2 / 2 = 1.
double ringSignedArea(const SketchRing& ring)
{
    const std::size_t n = ring.size();
    if (n < 3)
        return 0;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        sum += ring.xs[i] * ring.ys[j] - ring.xs[j] * ring.ys[i];
    }
    return sum / 2;
}

bool isUsableRing(const SketchRing& ring)
{
    return ring.size() >= 3 && std::abs(ringSignedArea(ring)) >= kMinArea;
}

bool pointInRing(const SketchRing& ring, double px, double py)
{
    const std::size_t n = ring.size();
    bool inside = false;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = i == 0 ? n - 1 : i - 1;
        const double xi = ring.xs[i], yi = ring.ys[i], xj = ring.xs[j], yj = ring.ys[j];
        // Counts crossings of a ray to the right. With one strict and one non-strict side, a
        // corner exactly at py is not counted twice, and a horizontal edge never gets in, so yj -
        // yi is not zero below.
        if ((yi > py) != (yj > py)) {
            const double cross = xi + (py - yi) / (yj - yi) * (xj - xi);
            if (px < cross)
                inside = !inside;
        }
    }
    return inside;
}

// Steps inward from an edge's middle, because a corner could lie on another ring's outline. The
// inside is to the left of a counter-clockwise edge.
std::optional<std::pair<double, double>> ringInteriorPoint(const SketchRing& ring)
{
    const std::size_t n = ring.size();
    if (n < 3)
        return std::nullopt;
    const bool ccw = ringSignedArea(ring) > 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const double dx = ring.xs[j] - ring.xs[i], dy = ring.ys[j] - ring.ys[i];
        const double len = std::hypot(dx, dy);
        if (len < 1e-9)
            continue;
        const double nx = ccw ? -dy / len : dy / len;
        const double ny = ccw ? dx / len : -dx / len;
        // A quarter of the edge, at most 0.05: an edge of 0.1 gives 0.025, one of 10 gives 0.05.
        // In a narrow shape even that can overshoot, so the point is tested and the next edge
        // tried.
        const double offset = std::min(len / 4, 0.05);
        const double cx = (ring.xs[i] + ring.xs[j]) / 2 + nx * offset;
        const double cy = (ring.ys[i] + ring.ys[j]) / 2 + ny * offset;
        if (pointInRing(ring, cx, cy))
            return std::pair{cx, cy};
    }
    return std::nullopt;
}

// Nesting depth decides the role: of three squares one inside another, the outermost has no
// container and is a contour, the middle has one and is a hole, the innermost has two and starts a
// group of its own.
std::vector<RingGroup> groupRingsWithHoles(const std::vector<SketchRing>& all)
{
    std::vector<const SketchRing*> rings;
    for (const SketchRing& r : all)
        if (isUsableRing(r))
            rings.push_back(&r);
    const std::size_t n = rings.size();
    std::vector<std::vector<std::size_t>> containers(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto p = ringInteriorPoint(*rings[i]);
        if (!p)
            continue;
        for (std::size_t k = 0; k < n; ++k)
            if (k != i && pointInRing(*rings[k], p->first, p->second))
                containers[i].push_back(k);
    }
    std::vector<RingGroup> groups;
    // All contours get their group before any hole looks one up, since a hole may come before its
    // contour in the input.
    std::vector<std::ptrdiff_t> groupOf(n, -1);
    for (std::size_t i = 0; i < n; ++i)
        if (containers[i].size() % 2 == 0) {
            groupOf[i] = static_cast<std::ptrdiff_t>(groups.size());
            groups.push_back(RingGroup{*rings[i], {}});
        }
    for (std::size_t i = 0; i < n; ++i) {
        if (containers[i].size() % 2 == 0)
            continue;
        // The smallest container is the ring directly around the hole.
        std::size_t parent = containers[i].front();
        for (const std::size_t k : containers[i])
            if (std::abs(ringSignedArea(*rings[k])) < std::abs(ringSignedArea(*rings[parent])))
                parent = k;
        // Crossing rings can make the smallest container a hole: no group holds it.
        if (groupOf[parent] >= 0)
            groups[static_cast<std::size_t>(groupOf[parent])].holes.push_back(*rings[i]);
    }
    return groups;
}

std::vector<SketchRing> parseSketchRings(const Json& value)
{
    std::vector<SketchRing> rings;
    if (!value.is_array())
        return rings;
    for (const Json& ring : value) {
        if (!ring.is_array())
            continue;
        std::vector<std::pair<double, double>> points;
        for (const Json& p : ring)
            if (const auto point = readPoint(p))
                points.push_back(*point);
        if (points.size() < 3)
            continue;
        rings.push_back(SketchRing::fromPoints(points));
    }
    return rings;
}

ExtrudeMeshResult buildExtrusionMesh(const std::vector<SketchRing>& rings, double height)
{
    // The height is checked before the rings, so it is the problem reported when both are bad.
    if (!std::isfinite(height) || !(height > 0))
        return {std::nullopt, ExtrudeProblem::badHeight};
    const std::vector<RingGroup> groups = groupRingsWithHoles(rings);
    if (groups.empty())
        return {std::nullopt, ExtrudeProblem::noRings};
    std::vector<SketchRing> walls;
    for (const RingGroup& g : groups) {
        // Contours run counter-clockwise and holes clockwise, so the triangles below face away
        // from the solid on both.
        walls.push_back(ringSignedArea(g.outer) > 0 ? g.outer : g.outer.reversed());
        for (const SketchRing& h : g.holes)
            walls.push_back(ringSignedArea(h) > 0 ? h.reversed() : h);
    }
    Mesh mesh;
    std::size_t corners = 0;
    for (const SketchRing& r : walls)
        corners += r.size();
    // Each corner starts one wall of two triangles: 6 points of 3 numbers, so a square needs 4 *
    // 18 = 72.
    mesh.reserve(corners * 18);
    const double h = height;
    for (const SketchRing& r : walls) {
        const std::size_t n = r.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const double xi = r.xs[i], yi = r.ys[i], xj = r.xs[j], yj = r.ys[j];
            mesh.insert(mesh.end(), {xi, yi, 0, xj, yj, 0, xj, yj, h, xi, yi, 0, xj, yj, h, xi, yi, h});
        }
    }
    return {std::move(mesh), std::nullopt};
}

ExtrudeResult validateExtrudeRequest(const std::optional<Json>& exported, const std::string& defaultName,
                                     double defaultHeight)
{
    ExtrudeResult result;
    result.name = defaultName;
    if (!exported || !exported->is_object()) {
        result.errorKey = "stampante.extrude_noDrawing";
        return result;
    }
    const Json& e = *exported;
    // Without "rings" a null value is parsed, which gives no rings and ends as extrude_noDrawing.
    const std::vector<SketchRing> rings = parseSketchRings(e.contains("rings") ? e["rings"] : Json());
    double height = defaultHeight;
    // A height that is not a positive number leaves the default in place, so extrude_badHeight can
    // only come from the default itself.
    if (const auto h = e.find("height"); h != e.end() && finite(*h) && h->get<double>() > 0)
        height = h->get<double>();
    if (const auto b = e.find("blindHoles"); b != e.end() && finite(*b)) {
        // Truncated toward zero, bounded to what an int holds.
        const double v = std::trunc(b->get<double>());
        result.blindHoles = static_cast<int>(
            std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
    }
    if (const auto n = e.find("name"); n != e.end() && n->is_string()) {
        std::string s = n->get<std::string>();
        const auto first = s.find_first_not_of(" \t\r\n");
        // A name of blanks keeps the default.
        if (first != std::string::npos) {
            const auto last = s.find_last_not_of(" \t\r\n");
            result.name = s.substr(first, last - first + 1);
        }
    }
    ExtrudeMeshResult built = buildExtrusionMesh(rings, height);
    // The name and blindHoles are already filled in when the mesh fails, so errorKey is what tells
    // the two outcomes apart.
    if (built.mesh)
        result.mesh = std::move(built.mesh);
    else
        result.errorKey = *built.problem == ExtrudeProblem::badHeight ? "stampante.extrude_badHeight"
                                                                      : "stampante.extrude_noDrawing";
    return result;
}

}  // namespace dorvilex::printer
