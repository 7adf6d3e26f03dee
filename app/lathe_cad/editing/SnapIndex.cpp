/*
 * Sorts the drawing's points and element bounds into grid buckets, so that snapping and hit tests
 * look at a few cells instead of the whole drawing. `rebuild` empties and refills everything from
 * the elements; the queries only read. Points carry a running number that is both their index and
 * their rank in drawing order, and the queries use it to settle ties, so results do not depend on
 * the order in which cells are visited. The index holds copies, so it answers for the elements as
 * they were at the last `rebuild`.
 */
#include "app/lathe_cad/editing/SnapIndex.h"

#include "app/lathe_cad/editing/Snapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dorvilex::lathe_cad {

namespace {

constexpr double kSnapCell = 44.0;
constexpr double kBand = 11.0;
constexpr double kElementCell = 64.0;
// Bounds go into the cells grown by the widest tolerance a query asks for
// (the square eraser's 48 px beyond a circle).
constexpr double kElementPad = 50.0;

// Rounds down rather than towards zero: with 44 px cells, -1 falls in cell -1 and 1 in cell 0.
// Truncation would merge the cells on both sides of zero into one of double width.
std::int64_t cell(double v, double size) { return static_cast<std::int64_t>(std::floor(v / size)); }

}  // namespace

void SnapIndex::clear()
{
    m_snap.clear();
    m_snapCells.clear();
    m_points.clear();
    m_rows.clear();
    m_columns.clear();
    m_bounds.clear();
    m_elementCells.clear();
}

void SnapIndex::rebuild(const std::vector<CadElement>& elements, double scaleX,
                        const std::vector<bool>& hidden)
{
    clear();
    m_bounds.reserve(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const CadElement& e = elements[i];
        // A `hidden` list shorter than the elements leaves the rest visible.
        if (i < hidden.size() && hidden[i]) {
            constexpr double inf = std::numeric_limits<double>::infinity();
            // The inverted box holds the element's place, because `m_bounds` is read by element
            // index. The element enters no cell, so no query returns it.
            m_bounds.push_back({inf, inf, -inf, -inf});
            continue;
        }
        for (const CanvasPoint& s : snapPointsOf(e)) {
            const auto order = static_cast<std::uint32_t>(m_snap.size());
            m_snap.push_back({s, order});
            m_snapCells[key(cell(s.x, kSnapCell), cell(s.y, kSnapCell))].push_back(order);
        }
        constexpr double inf = std::numeric_limits<double>::infinity();
        Box box{inf, inf, -inf, -inf};
        const auto widen = [&](double x, double y) {
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        };
        for (const CanvasPoint& q : e.points) {
            const auto order = static_cast<std::uint32_t>(m_points.size());
            m_points.push_back({q, order});
            // Each point is filed twice, by its y and by its x. Numbers only grow during the
            // rebuild, so every bucket ends up ascending, which `firstAlignment` relies on to stop
            // early.
            m_rows[cell(q.y, kBand)].push_back(order);
            m_columns[cell(q.x, kBand)].push_back(order);
            widen(q.x, q.y);
        }
        // An arc is bounded by its full circle, so its box may be larger than the part drawn.
        if (e.arcCenter && e.arcRadius) {
            const double r = std::abs(*e.arcRadius * scaleX);
            widen(e.arcCenter->x - r, e.arcCenter->y - r);
            widen(e.arcCenter->x + r, e.arcCenter->y + r);
        }
        m_bounds.push_back(box);
        // Still inverted: the element has neither points nor a circle, and there is nothing to
        // file.
        if (box.left > box.right)
            continue;
        // The pad only widens the set of cells that list the element; queries still test the
        // unpadded box. A box from x = 100 to 110 is filed from 50 to 160, in columns 0 to 2.
        const std::int64_t x0 = cell(box.left - kElementPad, kElementCell);
        const std::int64_t x1 = cell(box.right + kElementPad, kElementCell);
        const std::int64_t y0 = cell(box.top - kElementPad, kElementCell);
        const std::int64_t y1 = cell(box.bottom + kElementPad, kElementCell);
        // A huge circle would fill thousands of cells; such an element is
        // kept in a list that every query looks at.
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4096) {
            // This key is set aside for the list: a real cell with that x would lie more than a
            // hundred billion pixels out.
            m_elementCells[key(std::numeric_limits<std::int32_t>::max(), 0)].push_back(
                static_cast<std::uint32_t>(i));
            continue;
        }
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cy = y0; cy <= y1; ++cy)
                m_elementCells[key(cx, cy)].push_back(static_cast<std::uint32_t>(i));
    }
}

std::optional<CanvasPoint> SnapIndex::nearestSnapPoint(CanvasPoint p, double radius) const
{
    const std::int64_t cx = cell(p.x, kSnapCell);
    const std::int64_t cy = cell(p.y, kSnapCell);
    // Enough cells on each side to cover the radius: 44 px gives 1 and a 3 by 3 block, 50 px gives
    // 2 and a 5 by 5 block.
    const std::int64_t reach = static_cast<std::int64_t>(std::ceil(radius / kSnapCell));
    double best = radius;
    std::uint32_t bestOrder = std::numeric_limits<std::uint32_t>::max();
    for (std::int64_t x = cx - reach; x <= cx + reach; ++x) {
        for (std::int64_t y = cy - reach; y <= cy + reach; ++y) {
            const auto it = m_snapCells.find(key(x, y));
            if (it == m_snapCells.end())
                continue;
            for (std::uint32_t order : it->second) {
                const CanvasPoint s = m_snap[order].p;
                const double d = std::hypot(s.x - p.x, s.y - p.y);
                // A point exactly at `radius` does not count; without the `d < radius` test it
                // would tie with the starting value of `best`. Among equally near points the one
                // drawn first wins.
                if (d < best || (d == best && d < radius && order < bestOrder)) {
                    best = d;
                    bestOrder = order;
                }
            }
        }
    }
    if (bestOrder == std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return m_snap[bestOrder].p;
}

std::optional<SnapIndex::Alignment> SnapIndex::firstAlignment(CanvasPoint p, double band) const
{
    std::uint32_t first = std::numeric_limits<std::uint32_t>::max();
    const auto scan = [&](const std::unordered_map<std::int64_t, std::vector<std::uint32_t>>& buckets,
                          double v, bool byY) {
        const std::int64_t c = cell(v, kBand);
        // One band on each side is enough as long as `band` is at most `kBand`: for y = 21.5 in
        // band 1, a point at 22.5 sits in band 2. A wider `band` would miss points further out.
        for (std::int64_t b = c - 1; b <= c + 1; ++b) {
            const auto it = buckets.find(b);
            if (it == buckets.end())
                continue;
            for (std::uint32_t order : it->second) {
                if (order >= first)
                    break;  // buckets hold their points in drawing order
                const CanvasPoint q = m_points[order].p;
                if (std::abs(byY ? q.y - p.y : q.x - p.x) < band)
                    first = order;
            }
        }
    };
    scan(m_rows, p.y, true);
    // Continues with the `first` found among the rows, so a column match replaces it only if its
    // point was drawn earlier.
    scan(m_columns, p.x, false);
    if (first == std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    const CanvasPoint q = m_points[first].p;
    // The flag tells which coordinate lines up: true for y, and also when both do; false means x
    // alone.
    return Alignment{q, std::abs(q.y - p.y) < band};
}

std::vector<std::size_t> SnapIndex::elementsNear(CanvasPoint p, double pad) const
{
    // The search area is a square, so elements near its corners can be further from `p` than
    // `pad`.
    return elementsInBox(p.x - pad, p.y - pad, p.x + pad, p.y + pad);
}

std::vector<std::size_t> SnapIndex::elementsInBox(double left, double top, double right, double bottom) const
{
    std::vector<std::size_t> out;
    const auto take = [&](std::uint32_t i) {
        const Box& b = m_bounds[i];
        // Boxes that merely touch the query's edge count as hits.
        if (b.right >= left && b.left <= right && b.bottom >= top && b.top <= bottom)
            out.push_back(i);
    };
    if (const auto wide = m_elementCells.find(key(std::numeric_limits<std::int32_t>::max(), 0));
        wide != m_elementCells.end())
        for (std::uint32_t i : wide->second)
            take(i);
    const std::int64_t x0 = cell(left, kElementCell);
    const std::int64_t x1 = cell(right, kElementCell);
    const std::int64_t y0 = cell(top, kElementCell);
    const std::int64_t y1 = cell(bottom, kElementCell);
    for (std::int64_t cx = x0; cx <= x1; ++cx)
        for (std::int64_t cy = y0; cy <= y1; ++cy)
            if (const auto it = m_elementCells.find(key(cx, cy)); it != m_elementCells.end())
                for (std::uint32_t i : it->second)
                    take(i);
    // An element spanning several cells is taken once per cell visited. Sorting brings the repeats
    // together for `unique` and returns the indices in drawing order.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace dorvilex::lathe_cad
