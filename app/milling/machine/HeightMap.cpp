#include "app/milling/machine/HeightMap.h"

#include "app/cnc/tool/ToolEnvelope.h"
#include "app/milling/machine/MillingTooling.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <tuple>
#include <utility>

namespace dorvilex::milling {

using Json = nlohmann::ordered_json;

namespace {

int cellsAlong(double length, double step)
{
    const double q = std::ceil(length / step);
    if (!std::isfinite(q) || q < 1.0)
        return 1;
    return static_cast<int>(std::min(q, static_cast<double>(HeightMap::kMaxSide)));
}

// Appends the bytes of a little-endian float.
inline void putFloat(char*& out, float v)
{
    static_assert(sizeof(float) == 4);
    std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    if constexpr (std::endian::native == std::endian::big)
        bits = __builtin_bswap32(bits);
    std::memcpy(out, &bits, 4);
    out += 4;
}

// A height as a cell holds it: doubles beyond the float range would be
// undefined behaviour to convert.
inline float asFloat(double v)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -kMax, kMax));
}

inline float getFloat(const char* in)
{
    std::uint32_t bits;
    std::memcpy(&bits, in, 4);
    if constexpr (std::endian::native == std::endian::big)
        bits = __builtin_bswap32(bits);
    return std::bit_cast<float>(bits);
}

// Whether the offset (ex, ey) lies within `radius`, as hypot tells it: the
// square decides away from the rim, hypot only near it (under a flat bottom
// the distance is wanted for nothing else).
inline bool withinRadius(double ex, double ey, double radius)
{
    const double margin = 1e-6 * (1.0 + radius);
    if (radius > margin) {
        const double d2 = ex * ex + ey * ey;
        if (d2 <= (radius - margin) * (radius - margin))
            return true;
        if (d2 >= (radius + margin) * (radius + margin))
            return false;
    }
    return std::hypot(ex, ey) <= radius;
}

// The highest float at or below v: a float is at or below v exactly when it
// is at or below this one, so that a row of cells is compared without
// widening each of them to a double.
inline float floatAtOrBelow(double v)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    if (std::isnan(v))
        return std::numeric_limits<float>::quiet_NaN();
    if (v >= kMax)
        return v == std::numeric_limits<double>::infinity() ? kInf : kMax;
    if (v < -kMax)
        return -kInf;
    const float f = static_cast<float>(v);
    return static_cast<double>(f) > v ? std::nextafter(f, -kInf) : f;
}

std::string encodeBase64(const QByteArray& raw)
{
    const QByteArray b64 = raw.toBase64();
    return std::string(b64.constData(), static_cast<std::size_t>(b64.size()));
}

}  // namespace

HeightMap::HeightMap(int nx, int ny, double step, double ox, double oy, double bottomZ, double topZ,
                     double width, double depth)
    : m_nx(std::max(nx, 1)),
      m_ny(std::max(ny, 1)),
      m_step(step),
      m_ox(ox),
      m_oy(oy),
      m_bottomZ(bottomZ),
      m_topZ(topZ),
      m_width(width),
      m_depth(depth),
      m_heights(static_cast<std::size_t>(m_nx) * static_cast<std::size_t>(m_ny), asFloat(topZ)),
      m_tnx((m_nx + kTile - 1) / kTile),
      m_tileTops(static_cast<std::size_t>(m_tnx) * static_cast<std::size_t>((m_ny + kTile - 1) / kTile),
                 asFloat(topZ)),
      m_tileStale(m_tileTops.size(), 0),
      m_runs(static_cast<std::size_t>(m_ny))
{
    markAllDirty();
}

float HeightMap::freshTileTop(int ti, int tj) const
{
    const std::size_t k
        = static_cast<std::size_t>(ti) + static_cast<std::size_t>(m_tnx) * static_cast<std::size_t>(tj);
    float top = -std::numeric_limits<float>::infinity();
    const int i1 = std::min(m_nx, (ti + 1) * kTile), j1 = std::min(m_ny, (tj + 1) * kTile);
    for (int j = tj * kTile; j < j1; ++j)
        for (int i = ti * kTile; i < i1; ++i)
            top = std::max(top, m_heights[index(i, j)]);
    m_tileTops[k] = top;
    m_tileStale[k] = 0;
    return top;
}

HeightMap HeightMap::forBlock(double width, double depth, double height, double originX, double originY,
                              double originZ)
{
    double step = std::clamp(std::max(width, depth) / 240.0, 0.3, 1.0);
    if (!std::isfinite(step))
        step = 1.0;
    auto count
        = [&](double s) { return static_cast<std::int64_t>(cellsAlong(width, s)) * cellsAlong(depth, s); };
    if (count(step) > kMaxCells) {
        step = std::max(step, std::sqrt(width * depth / static_cast<double>(kMaxCells)));
        while (count(step) > kMaxCells)
            step *= 1.001;
    }
    return HeightMap(cellsAlong(width, step), cellsAlong(depth, step), step, originX, originY, originZ,
                     originZ + height, width, depth);
}

void HeightMap::setCell(int i, int j, float z)
{
    m_heights[index(i, j)] = z;
    tileChanged(i, j);
    forgetLastCut();
    widenDirty(i, i, j, j);
}

void HeightMap::markAllDirty()
{
    m_i0 = 0;
    m_i1 = m_nx - 1;
    m_j0 = 0;
    m_j1 = m_ny - 1;
}

void HeightMap::clearDirty()
{
    m_i0 = 0;
    m_i1 = -1;
    m_j0 = 0;
    m_j1 = -1;
}

void HeightMap::widenDirty(int i0, int i1, int j0, int j1)
{
    if (dirtyEmpty()) {
        m_i0 = i0;
        m_i1 = i1;
        m_j0 = j0;
        m_j1 = j1;
        return;
    }
    m_i0 = std::min(m_i0, i0);
    m_i1 = std::max(m_i1, i1);
    m_j0 = std::min(m_j0, j0);
    m_j1 = std::max(m_j1, j1);
}

void HeightMap::reset()
{
    std::fill(m_heights.begin(), m_heights.end(), asFloat(m_topZ));
    std::fill(m_tileTops.begin(), m_tileTops.end(), asFloat(m_topZ));
    std::fill(m_tileStale.begin(), m_tileStale.end(), std::uint8_t{0});
    forgetLastCut();
    ++m_version;
    markAllDirty();
}

bool HeightMap::fitsBlock(double width, double depth, double height, double originX, double originY,
                          double originZ) const
{
    constexpr double eps = 1e-6;
    return std::abs(m_width - width) < eps && std::abs(m_depth - depth) < eps
           && std::abs((m_topZ - m_bottomZ) - height) < eps && std::abs(m_ox - originX) < eps
           && std::abs(m_oy - originY) < eps && std::abs(m_bottomZ - originZ) < eps;
}

double HeightMap::removedVolume() const
{
    // Against the top as an uncut cell holds it: a top that no float matches
    // exactly must not count as material removed.
    const double top = asFloat(m_topZ);
    double sum = 0.0;
    for (float h : m_heights)
        sum += top - static_cast<double>(h);
    return sum * m_step * m_step;
}

Json HeightMap::windowJson(bool full) const
{
    const bool whole = full;
    return Json{{"nx", m_nx},
                {"ny", m_ny},
                {"step", m_step},
                {"ox", m_ox},
                {"oy", m_oy},
                {"oz", m_bottomZ},
                {"w", m_width},
                {"d", m_depth},
                {"h", m_topZ - m_bottomZ},
                {"i0", whole ? 0 : m_i0},
                {"i1", whole ? m_nx - 1 : m_i1},
                {"j0", whole ? 0 : m_j0},
                {"j1", whole ? m_ny - 1 : m_j1},
                {"full", full},
                {"v", m_version}};
}

std::string HeightMap::windowBytes(bool full) const
{
    const int i0 = full ? 0 : m_i0, i1 = full ? m_nx - 1 : m_i1;
    const int j0 = full ? 0 : m_j0, j1 = full ? m_ny - 1 : m_j1;
    if (i1 < i0 || j1 < j0)
        return {};
    const std::size_t rowCells = static_cast<std::size_t>(i1 - i0 + 1);
    QByteArray raw(static_cast<qsizetype>(rowCells * 4 * static_cast<std::size_t>(j1 - j0 + 1)),
                   Qt::Uninitialized);
    char* out = raw.data();
    for (int j = j0; j <= j1; ++j) {
        const float* row = m_heights.data() + index(i0, j);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out, row, rowCells * 4);
            out += rowCells * 4;
        } else {
            for (std::size_t k = 0; k < rowCells; ++k)
                putFloat(out, row[k]);
        }
    }
    return encodeBase64(raw);
}

double HeightMap::heightAt(double x, double y) const
{
    // The floor lies in [0, n) exactly when the quotient does, and on it the
    // conversion is the floor: no library call for every piece's check.
    const double ci = (x - m_ox) / m_step, cj = (y - m_oy) / m_step;
    if (!(ci >= 0.0 && ci < m_nx && cj >= 0.0 && cj < m_ny))
        return m_topZ;
    return m_heights[index(static_cast<int>(ci), static_cast<int>(cj))];
}

std::optional<double> HeightMap::sampleAround(const cnc::ToolEnvelope* envelope, MillingToolType type,
                                              double cornerRadius, double radius, double tipAngle, double x,
                                              double y) const
{
    if (x >= m_ox && x < m_ox + m_width && y >= m_oy && y < m_oy + m_depth)
        return heightAt(x, y);
    if (!(radius > 0.0))
        return std::nullopt;
    std::optional<cnc::ToolEnvelope> own;
    if (type == MillingToolType::parabolicMill && !envelope) {
        own.emplace(2.0 * radius, cornerRadius, 8.0 * radius);
        envelope = &*own;
    }
    // The cells cutSegment lowers for a cutter standing here: centres within
    // the radius, worked out in doubles so that a far coordinate cannot
    // overflow an index.
    const double cLo = std::max(std::ceil((x - radius - m_ox) / m_step - 0.5), 0.0);
    const double cHi = std::min(std::floor((x + radius - m_ox) / m_step - 0.5), m_nx - 1.0);
    const double rLo = std::max(std::ceil((y - radius - m_oy) / m_step - 0.5), 0.0);
    const double rHi = std::min(std::floor((y + radius - m_oy) / m_step - 0.5), m_ny - 1.0);
    if (!(cLo <= cHi && rLo <= rHi))
        return std::nullopt;
    // Block by block: under a cutter that rises from its tip, no cell of a
    // block stands higher above its edge than the block's top, so a block
    // no higher than the best so far is passed over.
    const bool cone = type == MillingToolType::chamferMill || type == MillingToolType::drillBit;
    const bool profileAboveTip
        = type != MillingToolType::parabolicMill && (!cone || (tipAngle > 0.0 ? tipAngle : 90.0) < 180.0);
    // A profile that rises from its tip and stands at 0 at the rim is flat.
    const bool flat = profileAboveTip
                      && cutterProfileHeight(type, envelope, radius, radius, cornerRadius, tipAngle) == 0.0;
    const int j0 = static_cast<int>(rLo), j1 = static_cast<int>(rHi);
    const int c0 = static_cast<int>(cLo), c1 = static_cast<int>(cHi);
    std::optional<double> best;
    for (int tj = j0 / kTile; tj <= j1 / kTile; ++tj) {
        for (int ti = c0 / kTile; ti <= c1 / kTile; ++ti) {
            if (profileAboveTip && best && tileTop(ti, tj) <= *best)
                continue;
            for (int j = std::max(j0, tj * kTile); j <= std::min(j1, tj * kTile + kTile - 1); ++j) {
                const double cy = (j + 0.5) * m_step + m_oy;
                // The row's cells under the cutter, a little wide: the exact distance decides.
                const double w = std::sqrt(std::max(radius * radius - (cy - y) * (cy - y), 0.0)) + m_step;
                const int i0 = std::max(static_cast<int>(std::max(cLo, std::floor((x - w - m_ox) / m_step))),
                                        ti * kTile);
                const int i1 = std::min(static_cast<int>(std::min(cHi, std::ceil((x + w - m_ox) / m_step))),
                                        ti * kTile + kTile - 1);
                for (int i = i0; i <= i1; ++i) {
                    const double cx = (i + 0.5) * m_step + m_ox;
                    double rise = 0.0;
                    if (flat) {
                        if (!withinRadius(cx - x, cy - y, radius))
                            continue;
                    } else {
                        const double d = std::hypot(cx - x, cy - y);
                        if (d > radius)
                            continue;
                        rise = cutterProfileHeight(type, envelope, d, radius, cornerRadius, tipAngle);
                    }
                    const double above = m_heights[index(i, j)] - rise;
                    if (!best || above > *best)
                        best = above;
                }
            }
        }
    }
    return best;
}

std::optional<double> HeightMap::heightAfter(const LevelSweep& sweep, MillingToolType type,
                                             double cornerRadius, double radius, double tipAngle, double x,
                                             double y) const
{
    // As heightAt: in the grid the conversion is the floor.
    const double ci = (x - m_ox) / m_step, cj = (y - m_oy) / m_step;
    if (!(ci >= 0.0 && ci < m_nx && cj >= 0.0 && cj < m_ny))
        return m_topZ;
    const int i = static_cast<int>(ci), j = static_cast<int>(cj);
    const float stored = m_heights[index(i, j)];
    // The cell's centre against the sweep's nearest point, as cutSegment
    // measures it.
    const double cx = (i + 0.5) * m_step + m_ox, cy = (j + 0.5) * m_step + m_oy;
    // Under a flat bottom the depth does not hang on the distance: a centre
    // clearly inside or outside the rim is told by the square, with no hypot.
    const bool flat = !(type == MillingToolType::ballEndMill || type == MillingToolType::chamferMill
                        || type == MillingToolType::drillBit || type == MillingToolType::parabolicMill
                        || (type == MillingToolType::endMill && cornerRadius > 0.0));
    const double margin = 1e-6 * (1.0 + radius);
    auto underFlatBottom = [&]() -> double {
        if (sweep.z >= m_topZ)
            return stored;
        // As the profile adds it: 0 (the same bits, a -0 top included).
        const double z = std::max(sweep.z + 0.0, m_bottomZ);
        return z < stored ? static_cast<double>(asFloat(z)) : static_cast<double>(stored);
    };
    // Well inside the disk at the sweep's end, the sweep's nearest point is
    // no farther than that end (nor than its start, a micrometre away, when
    // the sweep is a point): the square below would say inside too. A run's
    // next piece ends there, so its check needs no projection.
    if (flat && radius > 2.0 * margin) {
        const double fx = cx - sweep.x1, fy = cy - sweep.y1;
        if (fx * fx + fy * fy <= (radius - 2.0 * margin) * (radius - 2.0 * margin))
            return underFlatBottom();
    }
    const double dx = sweep.x1 - sweep.x0, dy = sweep.y1 - sweep.y0;
    const double len2 = dx * dx + dy * dy;
    double q = 0.0;
    if (std::sqrt(len2) >= 1e-6) {
        const double along = (cx - sweep.x0) * dx + (cy - sweep.y0) * dy;
        q = along < 0.0 ? 0.0 : along >= len2 ? 1.0 : along / len2;
    }
    const double ex = cx - (sweep.x0 + q * dx), ey = cy - (sweep.y0 + q * dy);
    if (flat && radius > margin) {
        const double d2 = ex * ex + ey * ey;
        if (d2 >= (radius + margin) * (radius + margin))
            return stored;
        if (d2 <= (radius - margin) * (radius - margin))
            return underFlatBottom();
    }
    const double d = std::hypot(ex, ey);
    if (std::abs(d - radius) <= 1e-9 * (1.0 + radius))
        return std::nullopt;
    if (d > radius || sweep.z >= m_topZ)
        return stored;
    const double z = std::max(sweep.z + cutterProfileHeight(type, nullptr, d, radius, cornerRadius, tipAngle),
                              m_bottomZ);
    return z < stored ? static_cast<double>(asFloat(z)) : static_cast<double>(stored);
}

namespace {

// Where a row of the grid crosses a set of points, in absolute X.
struct Span {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    bool empty() const { return !(lo <= hi); }
    void hull(Span o)
    {
        if (o.empty())
            return;
        lo = std::min(lo, o.lo);
        hi = std::max(hi, o.hi);
    }
};

Span diskRow(double cx, double cy, double r, double y)
{
    const double h = r * r - (y - cy) * (y - cy);
    if (!(h >= 0.0))
        return {};
    const double w = std::sqrt(h);
    return {cx - w, cx + w};
}

Span sorted(double a, double b) { return a <= b ? Span{a, b} : Span{b, a}; }

constexpr Span kWholeRow{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};

Span meet(Span a, Span b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

}  // namespace

// What a walk along a chain reads of its piece: the row's offsets are
// worked out once per row, and the rest of `nearest` in the same order, to
// the same bits (walks are for finite pieces, where 0·dx is a zero). Only the
// squares of the offsets are read, so the sign of a zero is free.
struct HeightMap::ChainWalk {
    ChainWalk(HeightMap& map, std::uint64_t lastPiece, int c0, int c1, double x0, double y0, double dx,
              double dy, double reach2, double walkT2, double floor)
        : heights(map.m_heights.data()),
          runs(map.m_runs.data()),
          nx(static_cast<std::size_t>(map.m_nx)),
          lastPiece(lastPiece),
          c0(c0),
          c1(c1),
          step(map.m_step),
          ox(map.m_ox),
          oy(map.m_oy),
          x0(x0),
          y0(y0),
          dx(dx),
          dy(dy),
          len2(dx * dx + dy * dy),
          xEnd(x0 + dx),
          yEnd(y0 + dy),
          reach2(reach2),
          walkT2(walkT2),
          floor(floatAtOrBelow(floor))
    {
    }

    float* heights;
    Run* runs;
    std::size_t nx;
    std::uint64_t lastPiece;
    int c0, c1;
    double step, ox, oy, x0, y0, dx, dy, len2, xEnd, yEnd, reach2, walkT2;
    // The floor as a cell compares with it.
    float floor;

    double rowY(int j) const { return (j + 0.5) * step + oy; }
    // Whether the row holds a run of the last piece that the walk can go on from.
    bool walksFrom(const Run& run, double cy) const
    {
        const double t = cy - y0;
        return run.piece == lastPiece && t * t <= walkT2;
    }
    // Whether the centre of cell i of the row at cy lies within reach of the piece.
    bool reaches(int i, double cy) const
    {
        const double t = cy - y0, cx = (i + 0.5) * step + ox;
        const double along = (cx - x0) * dx + t * dy;
        double e2;
        if (along < 0.0) {
            const double ex = cx - x0;
            e2 = ex * ex + t * t;
        } else if (along >= len2) {
            const double ex = cx - xEnd, ey = cy - yEnd;
            e2 = ex * ex + ey * ey;
        } else {
            const double q = along / len2;
            const double ex = cx - (x0 + q * dx), ey = cy - (y0 + q * dy);
            e2 = ex * ex + ey * ey;
        }
        return e2 <= reach2;
    }
    // Where a walk from cell `edge` by `Dir` over cells at or below the
    // floor gets to within the columns under the cutter: the last such cell,
    // or `edge` itself.
    template <int Dir>
    int overCutGround(const float* cells, int edge) const
    {
        const int stop = Dir > 0 ? c1 : c0;
        while ((stop - edge) * Dir > 0 && cells[edge + Dir] <= floor)
            edge += Dir;
        return edge;
    }
};

int HeightMap::walkCutGround(const ChainWalk& w, int j, int last)
{
    for (; j <= last; ++j) {
        Run& run = w.runs[static_cast<std::size_t>(j)];
        const double cy = w.rowY(j);
        if (!w.walksFrom(run, cy))
            return j;
        const float* const cells = w.heights + w.nx * static_cast<std::size_t>(j);
        // Out from each side of the run: a cell above the floor within
        // reach is the cut's, out of reach it ends that side.
        const int b = w.overCutGround<1>(cells, run.hi);
        if (b < w.c1 && w.reaches(b + 1, cy))
            return j;
        const int a = w.overCutGround<-1>(cells, run.lo);
        if (a > w.c0 && w.reaches(a - 1, cy))
            return j;
        run = {w.lastPiece + 1, a, b};
    }
    return j;
}

bool HeightMap::cutSegment(const cnc::ToolEnvelope* envelope, MillingToolType type, double cornerRadius,
                           double radius, double tipAngle, double x0, double x1, double y0, double y1,
                           double z0, double z1)
{
    m_lastRemovedVolume = 0.0;
    const LastCut previous = m_lastCut;
    m_lastCut.valid = false;
    const std::uint64_t lastPiece = m_piece++;
    if (!(radius > 0.0))
        return false;
    // Only cutters whose profile rises monotonically from their tip qualify
    // for the shortcuts below.
    const bool cone = type == MillingToolType::chamferMill || type == MillingToolType::drillBit;
    const bool profileAboveTip
        = type != MillingToolType::parabolicMill && (!cone || (tipAngle > 0.0 ? tipAngle : 90.0) < 180.0);
    const bool endsKnown = profileAboveTip && std::isfinite(x1) && std::isfinite(y1) && std::isfinite(z1)
                           && (z0 == z1 || (x0 == x1 && y0 == y1));
    auto remember = [&] {
        if (endsKnown)
            m_lastCut = {true, type, radius, cornerRadius, tipAngle, x1, y1, z1};
    };
    if (std::min(z0, z1) >= m_topZ) {
        remember();
        return false;
    }
    std::optional<cnc::ToolEnvelope> own;
    if (type == MillingToolType::parabolicMill && !envelope) {
        own.emplace(2.0 * radius, cornerRadius, 8.0 * radius);
        envelope = &*own;
    }
    // Columns and rows under the cutter, worked out in doubles: a coordinate
    // far off the grid must not overflow the conversion to an index.
    const double cLo = std::floor((std::min(x0, x1) - radius - m_ox) / m_step);
    const double cHi = std::ceil((std::max(x0, x1) + radius - m_ox) / m_step);
    const double rLo = std::floor((std::min(y0, y1) - radius - m_oy) / m_step);
    const double rHi = std::ceil((std::max(y0, y1) + radius - m_oy) / m_step);
    if (!(cLo <= cHi && rLo <= rHi))
        return false;
    if (cHi < 0.0 || rHi < 0.0 || cLo > m_nx - 1 || rLo > m_ny - 1) {
        remember();
        return false;
    }
    const int c0 = static_cast<int>(std::max(cLo, 0.0));
    const int c1 = static_cast<int>(std::min(cHi, m_nx - 1.0));
    const int r0 = static_cast<int>(std::max(rLo, 0.0));
    const int r1 = static_cast<int>(std::min(rHi, m_ny - 1.0));

    const double dx = x1 - x0, dy = y1 - y0;
    const double len2 = dx * dx + dy * dy;
    const double len = std::sqrt(len2);
    const bool point = len < 1e-6;
    // Cells already at or below the lowest point the cutter reaches on this
    // move cannot be cut deeper: on a pass over cut ground they are most of
    // the cells, and they are left before any distance work. The floor is the
    // lowest value the depth below can take as computed (it is monotone in q,
    // and the profile adds nothing negative), so the result is the same.
    const double untouchedAtOrBelow = profileAboveTip ? std::max(std::min(z0, z0 + (z1 - z0)), m_bottomZ)
                                                      : -std::numeric_limits<double>::infinity();
    // A piece that starts where the last one ended, with the same cutter at
    // the same height, finds the cells around its start already cut to the
    // profile there. Cells whose nearest point of this piece is its start get
    // exactly that depth again, so they are skipped; under a flat cutter that
    // does not go down, so is the whole disk. Only the crescent the piece
    // newly sweeps is visited.
    const bool chained = !point && profileAboveTip && previous.valid && previous.x == x0 && previous.y == y0
                         && previous.z == z0 && previous.type == type && previous.radius == radius
                         && previous.cornerRadius == cornerRadius && previous.tipAngle == tipAngle;
    // A profile that rises from its tip and stands at 0 at the rim is flat:
    // under it the distance only tells whether a cell is under the cutter.
    const bool flat = profileAboveTip
                      && cutterProfileHeight(type, envelope, radius, radius, cornerRadius, tipAngle) == 0.0;
    const bool flatDisk = chained && z1 >= z0 && flat;
    // A flat cutter level or rising leaves a run in each row it sweeps;
    // going on along a chain it walks out from the run the last piece left.
    const bool leavesRuns = !point && z1 >= z0 && flat;
    const double doneR = radius * (1.0 - 1e-9);
    // Rows where the start's disk holds a cell centre in the middle of its
    // chord, which the last piece's run therefore holds.
    const double walkT2 = doneR * doneR - m_step * m_step;
    const bool walks = flatDisk && walkT2 > 0.0 && std::isfinite(dx) && std::isfinite(dy);
    const double reach = radius * (1.0 + 1e-9);
    const double reach2 = reach * reach;
    const double reachLen = reach * len;
    const double invDx = dx != 0.0 ? 1.0 / dx : 0.0, invDy = dy != 0.0 ? 1.0 / dy : 0.0;
    const double invStep = 1.0 / m_step;
    // Column indices whose centres lie in a span, clamped to [lo, hi]. The
    // bounds are whole numbers, so clamping before rounding gives the same
    // index, and the rounding is done on a number that fits an int (ceil and
    // floor would be library calls on this hot path).
    auto columns = [&](Span s, int lo, int hi) -> std::pair<int, int> {
        if (s.empty())
            return {hi + 1, hi};
        const double a = std::clamp((s.lo - m_ox) * invStep - 0.5, lo - 1.0, hi + 1.0);
        const double b = std::clamp((s.hi - m_ox) * invStep - 0.5, lo - 1.0, hi + 1.0);
        int ca = static_cast<int>(a), fb = static_cast<int>(b);
        ca += ca < a ? 1 : 0;
        fb -= fb > b ? 1 : 0;
        return {ca, fb};
    };
    double removed = 0.0;
    int ci0 = m_nx, ci1 = -1, cj0 = m_ny, cj1 = -1;
    // The point of the piece nearest a cell's centre, and the way to it.
    struct Nearest {
        double q, ex, ey;
    };
    auto nearest = [&](int i, double cy) -> Nearest {
        const double cx = (i + 0.5) * m_step + m_ox;
        double q;
        if (point) {
            q = z0 <= z1 ? 0.0 : 1.0;
        } else {
            // The projection clamped to the piece, dividing only when it
            // falls on it: a division is the slowest step of a cell's test,
            // and around a short piece most cells project beyond its ends.
            // The quotient is rounded monotonically, so q is the same to the
            // bit as std::clamp(along / len2, 0.0, 1.0).
            const double along = (cx - x0) * dx + (cy - y0) * dy;
            q = along < 0.0 ? 0.0 : along >= len2 ? 1.0 : along / len2;
        }
        const double px = x0 + q * dx, py = y0 + q * dy;
        return {q, cx - px, cy - py};
    };
    // The exact test and the cut of one cell.
    auto lower = [&](float& cell, int i, int j, const Nearest& n) {
        double rise = 0.0;
        if (flat) {
            if (!withinRadius(n.ex, n.ey, radius))
                return;
        } else {
            const double d = std::hypot(n.ex, n.ey);
            if (d > radius)
                return;
            rise = cutterProfileHeight(type, envelope, d, radius, cornerRadius, tipAngle);
        }
        double z = z0 + n.q * (z1 - z0) + rise;
        z = std::max(z, m_bottomZ);
        if (z < cell) {
            removed += cell - z;
            cell = asFloat(z);
            tileChanged(i, j);
            ci0 = std::min(ci0, i);
            ci1 = std::max(ci1, i);
            cj0 = std::min(cj0, j);
            cj1 = std::max(cj1, j);
        }
    };
    // The end's level as a cut leaves a cell there, and the end's column
    // (none off the grid).
    const float level = asFloat(std::max(z1, m_bottomZ));
    const double endAt = std::floor((x1 - m_ox) * invStep);
    const int end = leavesRuns && endAt >= 0.0 && endAt < m_nx ? static_cast<int>(endAt) : -1;
    // The grid and the rows' runs through plain pointers: the loops below
    // call out (the profile, hypot), after which members would be read again.
    float* const heights = m_heights.data();
    Run* const runs = m_runs.data();
    auto leaveRun = [&](int j, int a, int b) { runs[static_cast<std::size_t>(j)] = {lastPiece + 1, a, b}; };
    const ChainWalk walk(*this, lastPiece, c0, c1, x0, y0, dx, dy, reach2, walkT2, untouchedAtOrBelow);
    // Whether the blocks of the current block row under the cutter hold a
    // cell above the floor; rows where none does are left alone.
    const bool skipCutGround = std::isfinite(untouchedAtOrBelow);
    int tileRowLast = r0 - 1;
    bool tileRowCut = false;
    for (int j = r0; j <= r1; ++j) {
        // Rows of cut ground first, walks or not: nothing in them can change.
        // Every cell of the row under the cutter is at or below the floor,
        // and so the level: that is the run the row leaves.
        if (skipCutGround) {
            if (j > tileRowLast) {
                const int tileRow = j / kTile;
                tileRowLast = tileRow * kTile + kTile - 1;
                tileRowCut = true;
                // As tileTop, with the block row's tops read through plain
                // pointers (a fresh top is worked out out of line).
                const std::size_t rowTiles
                    = static_cast<std::size_t>(m_tnx) * static_cast<std::size_t>(tileRow);
                const std::uint8_t* const stale = m_tileStale.data() + rowTiles;
                const float* const tops = m_tileTops.data() + rowTiles;
                for (int ti = c0 / kTile; ti <= c1 / kTile && tileRowCut; ++ti) {
                    const auto k = static_cast<std::size_t>(ti);
                    tileRowCut = (stale[k] ? freshTileTop(ti, tileRow) : tops[k]) <= untouchedAtOrBelow;
                }
            }
            if (tileRowCut) {
                // The block row's other rows under the cutter at once.
                const int rowsEnd = std::min(r1, tileRowLast);
                if (leavesRuns)
                    for (int k = j; k <= rowsEnd; ++k)
                        leaveRun(k, c0, c1);
                j = rowsEnd;
                continue;
            }
        }
        if (walks) {
            // The rows that need no cut in one go; then the first that does.
            const int done = walkCutGround(walk, j, skipCutGround ? std::min(r1, tileRowLast) : r1);
            if (done > j) {
                j = done - 1;
                continue;
            }
            Run& run = runs[static_cast<std::size_t>(j)];
            const double cy = walk.rowY(j);
            if (walk.walksFrom(run, cy)) {
                float* const cells = heights + index(0, j);
                // A cell above the floor: the walk goes on past it when it
                // lies in reach and the cut leaves it at the end's level.
                auto cutsDown = [&](int i) {
                    if (!walk.reaches(i, cy))
                        return false;
                    float& cell = cells[i];
                    lower(cell, i, j, nearest(i, cy));
                    return cell <= level;
                };
                // Out from each side of the run, cell after cell, within the
                // columns under the cutter. A cell at or below the floor needs
                // no cut and widens the run as it stands, in reach or not;
                // above it, the first cell out of reach ends the walk (the
                // cells in reach in a row are one span, and the run meets it),
                // and so does one the cut leaves above the end's level.
                int a = run.lo, b = run.hi;
                for (;;) {
                    b = walk.overCutGround<1>(cells, b);
                    if (b >= c1 || !cutsDown(b + 1))
                        break;
                    ++b;
                }
                for (;;) {
                    a = walk.overCutGround<-1>(cells, a);
                    if (a <= c0 || !cutsDown(a - 1))
                        break;
                    --a;
                }
                run = {lastPiece + 1, a, b};
                continue;
            }
        }
        const double cy = (j + 0.5) * m_step + m_oy;
        // The row's crossing of the swept shape, reached a little wide: the
        // exact distance test decides at the rim.
        const double u = cy - y0;
        const Span aroundStart = diskRow(x0, y0, reach, cy);
        Span sweep = aroundStart;
        if (!point) {
            sweep.hull(diskRow(x1, y1, reach, cy));
            // Points whose projection falls on the piece, within the reach of its line.
            const Span along = dx == 0.0 ? (0.0 <= u * dy && u * dy <= len2 ? kWholeRow : Span{})
                                         : sorted(x0 - u * dy * invDx, x0 + (len2 - u * dy) * invDx);
            const Span across
                = dy == 0.0 ? (std::abs(u * dx) <= reachLen ? kWholeRow : Span{})
                            : sorted(x0 + (u * dx - reachLen) * invDy, x0 + (u * dx + reachLen) * invDy);
            sweep.hull(meet(along, across));
        }
        auto [lo, hi] = columns(sweep, c0, c1);
        lo = std::max(lo, c0);
        hi = std::min(hi, c1);
        if (lo > hi)
            continue;
        int s0 = hi + 1, s1 = hi;
        if (chained) {
            Span done = aroundStart;
            if (!flatDisk) {
                // Behind the start: the points whose projection is before it.
                const Span behind = dx == 0.0 ? (u * dy <= 0.0 ? kWholeRow : Span{})
                                    : dx > 0.0
                                        ? Span{-std::numeric_limits<double>::infinity(), x0 - u * dy * invDx}
                                        : Span{x0 - u * dy * invDx, std::numeric_limits<double>::infinity()};
                done = meet(done, behind);
            }
            // A micrometre in from each end, so that rounding at the edge
            // never skips a cell the exact test would cut.
            std::tie(s0, s1) = columns({done.lo + 1e-6, done.hi - 1e-6}, lo, hi);
            if (s0 > s1)
                s0 = hi + 1, s1 = hi;
        }
        const int ranges[2][2] = {{lo, std::min(hi, s0 - 1)}, {std::max(lo, s1 + 1), hi}};
        float* const row = heights + index(0, j);
        for (const auto& range : ranges) {
            for (int i = range[0]; i <= range[1]; ++i) {
                float& cell = row[i];
                if (cell <= walk.floor)
                    continue;
                const Nearest n = nearest(i, cy);
                // The distance is compared squared first, with a margin, so
                // that only cells near the rim pay for the exact test.
                if (n.ex * n.ex + n.ey * n.ey > reach2)
                    continue;
                lower(cell, i, j, n);
            }
        }
        // The run this row leaves: the cells at or below the end's level
        // either side of the end's column.
        if (end >= 0 && lo <= end && end <= hi && heights[index(end, j)] <= level) {
            int a = end, b = end;
            while (a > lo && heights[index(a - 1, j)] <= level)
                --a;
            while (b < hi && heights[index(b + 1, j)] <= level)
                ++b;
            leaveRun(j, a, b);
        }
    }
    remember();
    if (ci1 < 0)
        return false;
    ++m_version;
    widenDirty(ci0, ci1, cj0, cj1);
    m_lastRemovedVolume = removed * m_step * m_step;
    return true;
}

Json HeightMap::toJson() const
{
    QByteArray raw(static_cast<qsizetype>(m_heights.size() * 4), Qt::Uninitialized);
    char* out = raw.data();
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(out, m_heights.data(), m_heights.size() * 4);
    else
        for (float h : m_heights)
            putFloat(out, h);
    return Json{{"nx", m_nx},       {"ny", m_ny},
                {"step", m_step},   {"ox", m_ox},
                {"oy", m_oy},       {"bottomZ", m_bottomZ},
                {"topZ", m_topZ},   {"width", m_width},
                {"depth", m_depth}, {"z", encodeBase64(raw)}};
}

std::optional<HeightMap> HeightMap::fromJson(const Json* j, std::string* problem)
{
    auto refuse = [problem](const char* why) {
        if (problem)
            *problem = std::string("heightMap: ") + why;
    };
    if (!j || !j->is_object()) {
        if (j && !j->is_null())
            refuse("not a map");
        return std::nullopt;
    }
    auto num = [&](const char* key) -> std::optional<double> {
        auto it = j->find(key);
        if (it == j->end() || !it->is_number())
            return std::nullopt;
        const double v = it->get<double>();
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    };
    auto whole = [&](const char* key) -> std::optional<std::int64_t> {
        auto it = j->find(key);
        if (it == j->end() || !it->is_number_integer())
            return std::nullopt;
        return it->get<std::int64_t>();
    };
    const auto nx = whole("nx"), ny = whole("ny");
    const auto step = num("step"), ox = num("ox"), oy = num("oy"), bottomZ = num("bottomZ"),
               topZ = num("topZ"), width = num("width"), depth = num("depth");
    if (!nx || !ny || !step || !ox || !oy || !bottomZ || !topZ || !width || !depth) {
        refuse("a size or place is missing or not a number");
        return std::nullopt;
    }
    // The size is checked before anything is allocated: a hostile file must
    // not ask for terabytes, nor overflow the byte count.
    if (*nx < 1 || *ny < 1 || *nx > kMaxSide || *ny > kMaxSide || *nx * *ny > kMaxCells || !(*step > 0.0)) {
        refuse("grid size out of bounds");
        return std::nullopt;
    }
    const std::int64_t cells = *nx * *ny;
    const std::int64_t bytes = 4 * cells;

    HeightMap map(static_cast<int>(*nx), static_cast<int>(*ny), *step, *ox, *oy, *bottomZ, *topZ, *width,
                  *depth);
    auto z = j->find("z");
    if (z == j->end() || !z->is_string()) {
        refuse("no heights");
        return map;
    }
    const std::string& text = z->get_ref<const std::string&>();
    // Base64 of n bytes: 4·ceil(n/3) characters with padding, fewer without.
    const auto length = static_cast<std::int64_t>(text.size());
    if (length != 4 * ((bytes + 2) / 3) && length != (bytes * 4 + 2) / 3) {
        refuse("heights of the wrong length");
        return map;
    }
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != bytes) {
        refuse("heights that do not decode");
        return map;
    }
    const char* in = decoded.decoded.constData();
    const double lo = std::min(*bottomZ, *topZ), hi = std::max(*bottomZ, *topZ);
    for (std::int64_t k = 0; k < cells; ++k) {
        const float h = getFloat(in + 4 * k);
        map.m_heights[static_cast<std::size_t>(k)]
            = std::isnan(h) ? asFloat(*topZ) : asFloat(std::clamp<double>(h, lo, hi));
    }
    map.allTilesChanged();
    return map;
}

}  // namespace dorvilex::milling
