/*
 * Cuts a triangle mesh at a height, turns the cut into a bitmap of cells, and derives loops and
 * fill lines from bitmaps. Directed segments from SectionSweep or sectionAt() suit rasterise();
 * DistanceTransform turns a bitmap into depths from the wall, and ContourTracer follows one depth
 * level as loops, which simplifyLoop() can thin out. hatch() works straight on a bitmap. SliceGrid
 * ties these steps together: its origin and cell size give a bit or field value its place in the
 * plane.
 */
#include "app/printer/slicer/SliceRaster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

namespace dorvilex::printer {

void RasterLayer::reset(int newCols, int newRows)
{
    cols = newCols;
    rows = newRows;
    const std::size_t cells = static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows);
    // Cells lie row after row, 32 to a word, cell i at bit i & 31 of word i >> 5. 100 cells take
    // 131 / 32 = 4 words, which leaves 28 spare bits.
    words.assign((cells + 31) / 32, 0u);
}

bool RasterLayer::isEmpty() const
{
    return std::all_of(words.begin(), words.end(), [](std::uint32_t w) { return w == 0; });
}

// Writes whole words, spare bits past the last cell included; count() and isEmpty() look at those
// bits too.
void RasterLayer::fill(std::uint32_t word) { std::fill(words.begin(), words.end(), word); }

void RasterLayer::andWith(const RasterLayer& other)
{
    // Both rasters must have the same size, since other is read at this raster's word indexes
    // unchecked.
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] &= other.words[i];
}

void RasterLayer::andNot(const RasterLayer& other)
{
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] &= ~other.words[i];
}

std::size_t RasterLayer::count() const
{
    std::size_t n = 0;
    for (const std::uint32_t w : words)
        n += static_cast<std::size_t>(std::popcount(w));
    return n;
}

namespace {

// A cell's edges, for the contour: its top, right, bottom and left.
enum CellEdge { topEdge, rightEdge, bottomEdge, leftEdge };

// The edges the contour crosses in a cell, from and to, by which of its
// corners lie above the level (bit 1 the top left, 2 the top right, 4 the
// bottom right, 8 the bottom left); each pattern and its complement cross
// the same. The saddles 5 and 10 and the empty and full cells are not here.
constexpr CellEdge kCrossedEdges[16][2] = {
    {topEdge, topEdge},      {leftEdge, topEdge},   {topEdge, rightEdge},  {leftEdge, rightEdge},
    {rightEdge, bottomEdge}, {topEdge, topEdge},    {topEdge, bottomEdge}, {leftEdge, bottomEdge},
    {leftEdge, bottomEdge},  {topEdge, bottomEdge}, {topEdge, topEdge},    {rightEdge, bottomEdge},
    {leftEdge, rightEdge},   {topEdge, rightEdge},  {leftEdge, topEdge},   {topEdge, topEdge},
};

// The segment where the plane z cuts the triangle's edges (0-1, 1-2, 2-0)
// strictly, turned so that the solid lies on its left: along z × normal.
void cutTriangle(const double* t, double z, std::vector<double>& segments)
{
    double hit[4];
    int crossings = 0;
    for (int e = 0; e < 3; ++e) {
        const double* a = t + 3 * e;
        const double* b = t + 3 * ((e + 1) % 3);
        // Negative when the edge's ends lie on opposite sides of z. An end exactly on z gives 0
        // and no crossing, so a triangle with a corner on the plane yields no segment.
        if ((a[2] - z) * (b[2] - z) < 0.0) {
            if (crossings == 2) {
                ++crossings;
                break;
            }
            const double s = (z - a[2]) / (b[2] - a[2]);
            hit[2 * crossings] = a[0] + (b[0] - a[0]) * s;
            hit[2 * crossings + 1] = a[1] + (b[1] - a[1]) * s;
            ++crossings;
        }
    }
    if (crossings != 2)
        return;
    const double ux = t[3] - t[0], uy = t[4] - t[1], uz = t[5] - t[2];
    const double vx = t[6] - t[0], vy = t[7] - t[1], vz = t[8] - t[2];
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz;
    const double dx = hit[2] - hit[0], dy = hit[3] - hit[1];
    // (-ny, nx) is z × normal in the plane, and a segment running against it has its ends swapped.
    // The normal follows the corner order, so corners must run counter-clockwise seen from
    // outside; rasterise() tells left walls from right ones by this direction.
    if (dx * -ny + dy * nx < 0.0)
        segments.insert(segments.end(), {hit[2], hit[3], hit[0], hit[1]});
    else
        segments.insert(segments.end(), {hit[0], hit[1], hit[2], hit[3]});
}

}  // namespace

SectionSweep::SectionSweep(std::span<const double> triangles) : triangles_(triangles)
{
    const std::size_t n = triangles.size() / 9;
    minZ_.resize(n);
    maxZ_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double* t = triangles.data() + 9 * i;
        minZ_[i] = std::min({t[2], t[5], t[8]});
        maxZ_[i] = std::max({t[2], t[5], t[8]});
    }
    order_.resize(n);
    std::iota(order_.begin(), order_.end(), 0u);
    // Sorted by lowest point so that section() can take on triangles by moving one index forward.
    std::sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return minZ_[a] < minZ_[b] || (minZ_[a] == minZ_[b] && a < b);
    });
}

// z must not go down from one call to the next: next_ only moves forward, and a dropped triangle
// does not come back. With triangles spanning 0 to 1 and 0.5 to 2, a call at 0.6 cuts both, and
// one at 1.5 drops the first and cuts the second.
void SectionSweep::section(double z, std::vector<double>& segments)
{
    segments.clear();
    while (next_ < order_.size() && minZ_[order_[next_]] < z)
        active_.push_back(order_[next_++]);
    std::erase_if(active_, [this, z](std::uint32_t t) { return maxZ_[t] <= z; });
    for (const std::uint32_t t : active_)
        cutTriangle(triangles_.data() + 9 * static_cast<std::size_t>(t), z, segments);
}

// Keeps no state, so heights may come in any order, at the price of testing the whole mesh on each
// call.
void sectionAt(std::span<const double> triangles, double z, std::vector<double>& segments)
{
    segments.clear();
    for (std::size_t i = 0; i + 9 <= triangles.size(); i += 9)
        cutTriangle(triangles.data() + i, z, segments);
}

namespace {

// Both ends are included. For 30 to 70, bits 30 and 31 are set singly, word 1 covers 32 to 63 at
// once, and 64 to 70 are single again.
void setRun(RasterLayer& out, std::size_t first, std::size_t last)
{
    // Whole words between the two ends; single bits at the ends.
    while (first <= last && (first & 31) != 0)
        out.set(first++);
    while (first + 31 <= last) {
        out.words[first >> 5] = 0xFFFFFFFFu;
        first += 32;
    }
    while (first <= last)
        out.set(first++);
}

}  // namespace

// Fills by winding number along the rows' centre lines: crossings are sorted by x and summed, and
// stretches where the sum is not 0 are filled. Overlapping bodies, with sums 1, 2, 1, 0, stay
// solid, while a hole brings the sum back to 0.
void rasterise(const SliceGrid& grid, std::span<const double> segments, RasterLayer& out,
               std::vector<RowCrossing>& scratch)
{
    if (out.cols != grid.cols || out.rows != grid.rows)
        out.reset(grid.cols, grid.rows);
    else
        out.fill(0u);
    scratch.clear();
    const double cell = grid.cell;
    for (std::size_t i = 0; i + 4 <= segments.size(); i += 4) {
        const double x0 = segments[i], y0 = segments[i + 1], x1 = segments[i + 2], y1 = segments[i + 3];
        if (y0 == y1)
            continue;
        // Solid on the left: a downward segment is a left wall, entering the part.
        const int winding = y1 < y0 ? 1 : -1;
        // A generous range that the exact test below narrows. With cell 1 and origin 0, y from 1.2
        // to 3.7 gives rows 0 to 4, of which 1, 2 and 3 have their centres inside.
        const int r0
            = std::max(0, static_cast<int>(std::floor((std::min(y0, y1) - grid.originY) / cell - 0.5)));
        const int r1 = std::min(grid.rows - 1,
                                static_cast<int>(std::ceil((std::max(y0, y1) - grid.originY) / cell - 0.5)));
        for (int r = r0; r <= r1; ++r) {
            const double yc = grid.originY + (r + 0.5) * cell;
            // The lower end counts and the upper does not, so where an outline passes through a
            // corner lying right on the centre line, its two segments give one crossing, not two.
            if ((y0 <= yc && yc < y1) || (y1 <= yc && yc < y0))
                scratch.push_back({r, x0 + (yc - y0) * (x1 - x0) / (y1 - y0), winding});
        }
    }
    std::sort(scratch.begin(), scratch.end(), [](const RowCrossing& a, const RowCrossing& b) {
        return a.row < b.row || (a.row == b.row && a.x < b.x);
    });
    int winding = 0;
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        const RowCrossing& a = scratch[i];
        winding += a.winding;
        // The row's last crossing opens no stretch. Clearing the sum keeps a gap in one row's
        // outline from spilling into the next.
        if (i + 1 == scratch.size() || scratch[i + 1].row != a.row) {
            winding = 0;
            continue;
        }
        if (winding == 0)
            continue;
        const double xb = scratch[i + 1].x;
        // Fills cells whose centre lies from a.x up to, but not at, xb. With cell 1 and origin 0,
        // 1.2 to 3.5 gives c0 = ceil(0.7) = 1 and c1 = ceil(3.0) - 1 = 2, so stretches that touch
        // share no cell.
        const int c0 = std::max(0, static_cast<int>(std::ceil((a.x - grid.originX) / cell - 0.5)));
        const int c1
            = std::min(grid.cols - 1, static_cast<int>(std::ceil((xb - grid.originX) / cell - 0.5)) - 1);
        if (c0 > c1)
            continue;
        const std::size_t base = static_cast<std::size_t>(a.row) * static_cast<std::size_t>(grid.cols);
        setRun(out, base + static_cast<std::size_t>(c0), base + static_cast<std::size_t>(c1));
    }
}

// Sets d_[q] to the minimum over p of (q - p)² + f_[p], in linear time. v_ holds the roots of the
// parabolas on the envelope, z_ the places where they take over. Samples 0, 1e20, 1e20, 0 leave
// roots 0 and 3 meeting at 1.5, and give 0, 1, 1, 0.
void DistanceTransform::line1d(std::size_t n)
{
    // Lower envelope of the parabolas rooted at each sample (Felzenszwalb and Huttenlocher).
    int k = 0;
    v_[0] = 0;
    z_[0] = -1e20;
    z_[1] = 1e20;
    for (std::size_t qi = 1; qi < n; ++qi) {
        const double q = static_cast<double>(qi);
        double s = 0.0;
        while (true) {
            const double p = v_[static_cast<std::size_t>(k)];
            s = ((f_[qi] + q * q) - (f_[static_cast<std::size_t>(p)] + p * p)) / (2.0 * q - 2.0 * p);
            // The new parabola takes over before the top one even begins, so the top one is hidden
            // and comes off.
            if (s <= z_[static_cast<std::size_t>(k)] && k > 0)
                --k;
            else
                break;
        }
        ++k;
        v_[static_cast<std::size_t>(k)] = static_cast<int>(qi);
        z_[static_cast<std::size_t>(k)] = s;
        // This bound stops the lookup below at the last parabola, and is why z_ has one entry more
        // than the line.
        z_[static_cast<std::size_t>(k) + 1] = 1e20;
    }
    k = 0;
    for (std::size_t qi = 0; qi < n; ++qi) {
        const double q = static_cast<double>(qi);
        while (z_[static_cast<std::size_t>(k) + 1] < q)
            ++k;
        const double p = v_[static_cast<std::size_t>(k)];
        d_[qi] = (q - p) * (q - p) + f_[static_cast<std::size_t>(p)];
    }
}

// Squared distances split by axis, so a pass down the columns and one along the rows give the
// distance to the nearest empty cell. With cell 0.1, a cell beside an empty one gets 0.1 - 0.05 =
// 0.05, the next one in 0.15, and empty cells -0.05. The grid's border does not count as a wall.
void DistanceTransform::run(const SliceGrid& grid, const RasterLayer& raster, std::vector<double>& field)
{
    const std::size_t cols = static_cast<std::size_t>(grid.cols), rows = static_cast<std::size_t>(grid.rows);
    const std::size_t longest = std::max(cols, rows);
    f_.resize(longest);
    d_.resize(longest);
    v_.resize(longest);
    z_.resize(longest + 1);
    field.resize(cols * rows);
    for (std::size_t c = 0; c < cols; ++c) {
        for (std::size_t r = 0; r < rows; ++r) {
            const std::size_t i = r * cols + c;
            // 1e20 stands for no empty cell found yet; being finite, it lets line1d() subtract two
            // such samples without getting NaN.
            f_[r] = (raster.words[i >> 5] >> (i & 31)) & 1u ? 1e20 : 0.0;
        }
        line1d(rows);
        for (std::size_t r = 0; r < rows; ++r)
            field[r * cols + c] = d_[r];
    }
    const double cell = grid.cell, half = grid.cell / 2.0;
    for (std::size_t r = 0; r < rows; ++r) {
        double* row = field.data() + r * cols;
        std::copy(row, row + cols, f_.begin());
        line1d(cols);
        for (std::size_t c = 0; c < cols; ++c) {
            const std::size_t i = r * cols + c;
            const bool inside = (raster.words[i >> 5] >> (i & 31)) & 1u;
            row[c] = inside ? std::sqrt(d_[c]) * cell - half : -half;
        }
    }
}

// Finds where the level crosses the edge between two neighbouring cell centres. The point is made
// once per key, so loops join by key and not by comparing coordinates. Key 2 * index is the edge
// towards the next column, 2 * index + 1 the one towards the next row.
int ContourTracer::keyPoint(const SliceGrid& grid, std::span<const double> field, double level,
                            std::size_t key)
{
    if (keyIndex_[key] >= 0)
        return keyIndex_[key];
    const std::size_t cols = static_cast<std::size_t>(grid.cols);
    const std::size_t index = key / 2;
    const bool horizontal = key % 2 == 0;
    const std::size_t row = index / cols, col = index % cols;
    const double va = field[index] - level;
    const double vb = field[horizontal ? index + 1 : index + cols] - level;
    // Needs a crossed edge: with one end above the level and the other not, va - vb cannot be 0.
    // Values 0.05 and -0.05 give t = 0.5, halfway.
    const double t = va / (va - vb);
    const double x = grid.originX + (static_cast<double>(col) + 0.5 + (horizontal ? t : 0.0)) * grid.cell;
    const double y = grid.originY + (static_cast<double>(row) + 0.5 + (horizontal ? 0.0 : t)) * grid.cell;
    const int point = static_cast<int>(keyXY_.size() / 2);
    keyXY_.push_back(x);
    keyXY_.push_back(y);
    keyIndex_[key] = point;
    touched_.push_back(key);
    return point;
}

// Marching squares over the cell centres, whose segments are then chained into closed loops. Loop
// i takes the numbers in points_ from starts_[i] up to starts_[i + 1], so without loops starts_
// holds a single 0. Outlines and holes run the same way round; direction does not tell them apart.
void ContourTracer::trace(const SliceGrid& grid, std::span<const double> field, double level)
{
    const std::size_t cols = static_cast<std::size_t>(grid.cols), rows = static_cast<std::size_t>(grid.rows);
    if (keyIndex_.size() != 2 * cols * rows) {
        keyIndex_.assign(2 * cols * rows, -1);
        filed_.assign(4 * cols * rows, -1);
        touched_.clear();
    }
    segments_.clear();
    keyXY_.clear();
    points_.clear();
    starts_.assign(1, 0);
    const auto add = [&](std::size_t from, std::size_t to) {
        keyPoint(grid, field, level, from);
        keyPoint(grid, field, level, to);
        const auto id = static_cast<std::int32_t>(segments_.size());
        segments_.push_back({from, to});
        for (const std::size_t key : {from, to}) {
            // An edge borders at most two cells, and a cell puts at most one segment end on it, so
            // two slots per key are enough.
            std::int32_t* pair = filed_.data() + 2 * key;
            (pair[0] < 0 ? pair[0] : pair[1]) = id;
        }
    };
    for (std::size_t j = 0; j + 1 < rows; ++j) {
        const double* lo = field.data() + j * cols;
        const double* hi = lo + cols;
        for (std::size_t k = 0; k + 1 < cols; ++k) {
            const int c = (lo[k] > level ? 1 : 0) | (lo[k + 1] > level ? 2 : 0) | (hi[k + 1] > level ? 4 : 0)
                          | (hi[k] > level ? 8 : 0);
            if (c == 0 || c == 15)
                continue;
            const std::size_t T = 2 * (j * cols + k), B = 2 * ((j + 1) * cols + k);
            const std::size_t L = T + 1, R = 2 * (j * cols + k + 1) + 1;
            // The order must be that of CellEdge, whose values index this array.
            const std::size_t edges[] = {T, R, B, L};
            if (c == 5 || c == 10) {
                // A saddle: the centre's side says which corners the contour keeps apart.
                const bool centreIn = (lo[k] + lo[k + 1] + hi[k + 1] + hi[k]) / 4.0 > level;
                // In case 5 the top left and bottom right are above the level. If the mean is too,
                // they join through the centre and the contour cuts off the other two corners;
                // otherwise it cuts off these two. Case 10 is the reverse. Corners 0.3, -0.1, 0.3,
                // -0.1 at level 0 have the mean 0.1, so L-B and T-R are added.
                if ((c == 5) == centreIn) {
                    add(L, B);
                    add(T, R);
                } else {
                    add(L, T);
                    add(R, B);
                }
            } else {
                add(edges[kCrossedEdges[c][0]], edges[kCrossedEdges[c][1]]);
            }
        }
    }
    used_.assign(segments_.size(), 0);
    for (std::size_t s = 0; s < segments_.size(); ++s) {
        if (used_[s])
            continue;
        used_[s] = 1;
        chain_.clear();
        chain_.push_back(segments_[s].from);
        chain_.push_back(segments_[s].to);
        while (true) {
            const std::size_t last = chain_.back();
            const std::int32_t* pair = filed_.data() + 2 * last;
            std::int32_t next = -1;
            // The segment just walked is already marked used, so the free one leads on. None is
            // free where the contour runs off the outermost cell centres.
            for (int i = 0; i < 2; ++i)
                if (pair[i] >= 0 && !used_[static_cast<std::size_t>(pair[i])]) {
                    next = pair[i];
                    break;
                }
            if (next < 0)
                break;  // open chain: dropped
            used_[static_cast<std::size_t>(next)] = 1;
            const Segment& seg = segments_[static_cast<std::size_t>(next)];
            const std::size_t other = seg.from == last ? seg.to : seg.from;
            if (other == chain_.front()) {
                if (chain_.size() >= 3) {
                    for (const std::size_t key : chain_) {
                        const auto p = static_cast<std::size_t>(keyIndex_[key]);
                        points_.push_back(keyXY_[2 * p]);
                        points_.push_back(keyXY_[2 * p + 1]);
                    }
                    starts_.push_back(points_.size());
                }
                break;
            }
            chain_.push_back(other);
        }
    }
    // Resetting just the entries this call used leaves both tables at -1 for the next call without
    // a full refill.
    for (const std::size_t key : touched_) {
        keyIndex_[key] = -1;
        filed_[2 * key] = filed_[2 * key + 1] = -1;
    }
    touched_.clear();
}

// Douglas-Peucker for a closed loop, appended to what out already holds. A loop has no ends to
// hold fast, so point 0 and the point farthest from it split it into two open halves, and both
// stay whatever the tolerance. Index n is point 0 again.
void simplifyLoop(std::span<const double> loop, double tolerance, std::vector<double>& out,
                  std::vector<char>& kept, std::vector<std::size_t>& stack)
{
    const std::size_t n = loop.size() / 2;
    if (n < 4) {
        out.insert(out.end(), loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(2 * n));
        return;
    }
    const auto px = [&](std::size_t i) { return loop[2 * (i % n)]; };
    const auto py = [&](std::size_t i) { return loop[2 * (i % n) + 1]; };
    std::size_t pivot = 1;
    double best = -1.0;
    for (std::size_t i = 1; i < n; ++i) {
        const double dx = px(i) - px(0), dy = py(i) - py(0);
        if (dx * dx + dy * dy > best) {
            best = dx * dx + dy * dy;
            pivot = i;
        }
    }
    kept.assign(n + 1, 0);
    kept[0] = kept[pivot] = kept[n] = 1;
    const auto rdp = [&](std::size_t a0, std::size_t b0) {
        stack.clear();
        stack.push_back(a0);
        stack.push_back(b0);
        while (!stack.empty()) {
            const std::size_t b = stack.back();
            stack.pop_back();
            const std::size_t a = stack.back();
            stack.pop_back();
            if (b - a < 2)
                continue;
            const double ax = px(a), ay = py(a);
            const double ex = px(b) - ax, ey = py(b) - ay;
            const double length = std::hypot(ex, ey);
            std::size_t m = a + 1;
            double far = -1.0;
            for (std::size_t i = a + 1; i < b; ++i) {
                const double qx = px(i) - ax, qy = py(i) - ay;
                // A chord whose ends coincide has no direction, so the distance to its start is
                // used instead.
                const double d = length < 1e-12 ? std::hypot(qx, qy) : std::abs(ex * qy - ey * qx) / length;
                if (d > far) {
                    far = d;
                    m = i;
                }
            }
            if (far > tolerance) {
                kept[m] = 1;
                stack.insert(stack.end(), {a, m, m, b});
            }
        }
    };
    rdp(0, pivot);
    rdp(pivot, n);
    for (std::size_t i = 0; i < n; ++i)
        if (kept[i]) {
            out.push_back(px(i));
            out.push_back(py(i));
        }
}

// Works in turned axes, u along the lines and v across them. Lines are sampled in half-cell steps,
// and runs inside the region of at least minLen are appended to out as x0 y0 x1 y1.
void hatch(const SliceGrid& grid, const RasterLayer& region, double angleDeg, double spacing, double minLen,
           std::vector<double>& out)
{
    if (spacing <= 0.0)
        return;
    const std::size_t cols = static_cast<std::size_t>(grid.cols);
    std::size_t minRow = SIZE_MAX, maxRow = 0, minCol = SIZE_MAX, maxCol = 0;
    for (std::size_t w = 0; w < region.words.size(); ++w) {
        std::uint32_t bits = region.words[w];
        while (bits != 0) {
            const std::size_t i = 32 * w + static_cast<std::size_t>(std::countr_zero(bits));
            bits &= bits - 1;
            // Spare bits past the last cell may be set, for instance by fill(), and stand for no
            // cell.
            if (i >= grid.cells())
                break;
            const std::size_t r = i / cols, c = i % cols;
            minRow = std::min(minRow, r);
            maxRow = std::max(maxRow, r);
            minCol = std::min(minCol, c);
            maxCol = std::max(maxCol, c);
        }
    }
    if (minRow == SIZE_MAX)
        return;
    const double angle = angleDeg * M_PI / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const double cell = grid.cell;
    const double x0 = grid.originX + static_cast<double>(minCol) * cell;
    const double x1 = grid.originX + static_cast<double>(maxCol + 1) * cell;
    const double y0 = grid.originY + static_cast<double>(minRow) * cell;
    const double y1 = grid.originY + static_cast<double>(maxRow + 1) * cell;
    double uMin = 1e300, uMax = -1e300, vMin = 1e300, vMax = -1e300;
    for (const double x : {x0, x1})
        for (const double y : {y0, y1}) {
            const double u = x * c + y * s, v = -x * s + y * c;
            uMin = std::min(uMin, u);
            uMax = std::max(uMax, u);
            vMin = std::min(vMin, v);
            vMax = std::max(vMax, v);
        }
    const double step = cell / 2.0;
    bool reverse = false;
    for (double v = vMin + spacing / 2.0; v <= vMax; v += spacing, reverse = !reverse) {
        const std::size_t lineStart = out.size();
        bool open = false;
        double start = 0.0;
        // Goes one step beyond uMax, where inside is false, so that a run still open at the box's
        // edge gets closed.
        for (double u = uMin; u <= uMax + step; u += step) {
            const double x = u * c - v * s, y = u * s + v * c;
            bool inside = false;
            if (u <= uMax) {
                const double col = std::floor((x - grid.originX) / cell);
                const double row = std::floor((y - grid.originY) / cell);
                inside = col >= 0 && row >= 0 && col < grid.cols && row < grid.rows
                         && region.test(static_cast<int>(row), static_cast<int>(col));
            }
            if (inside && !open) {
                open = true;
                start = u;
            } else if (!inside && open) {
                open = false;
                const double end = u - step;
                if (end - start >= minLen)
                    out.insert(out.end(),
                               {start * c - v * s, start * s + v * c, end * c - v * s, end * s + v * c});
            }
        }
        // Turning alternate lines round makes the path go to and fro with shorter hops: runs A-B
        // and C-D come out as D-C and B-A.
        if (reverse && out.size() > lineStart) {
            // Reversing the line's points turns its runs last to first, each end to start.
            for (std::size_t a = lineStart, b = out.size() - 2; a < b; a += 2, b -= 2) {
                std::swap(out[a], out[b]);
                std::swap(out[a + 1], out[b + 1]);
            }
        }
    }
}

}  // namespace dorvilex::printer
