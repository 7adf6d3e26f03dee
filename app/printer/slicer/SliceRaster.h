#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace dorvilex::printer {

// The raster frame of one run: cell (row r, col c) is centred at
// (originX + (c + 0.5)·cell, originY + (r + 0.5)·cell).
struct SliceGrid {
    double originX = 0.0, originY = 0.0;
    double cell = 0.2;
    int cols = 3, rows = 3;
    std::size_t cells() const { return static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows); }
};

// One bit per cell, bit index row·cols + col, 32 to a word (bit 0 lowest).
// The operations work in place so a run reuses its layers' words.
struct RasterLayer {
    int cols = 0, rows = 0;
    std::vector<std::uint32_t> words;

    void reset(int cols, int rows);
    bool isEmpty() const;
    bool test(int row, int col) const
    {
        const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) + col;
        return (words[i >> 5] >> (i & 31)) & 1u;
    }
    void set(std::size_t index) { words[index >> 5] |= 1u << (index & 31); }
    void fill(std::uint32_t word);
    void andWith(const RasterLayer& other);
    void andNot(const RasterLayer& other);
    std::size_t count() const;
};

// Section segments of one plane, oriented so that, seen from above, the
// solid lies on the left: outer walls run counter-clockwise, holes clockwise.
class SectionSweep {
public:
    // The triangles sorted by their lowest corner; z must then rise call by call.
    explicit SectionSweep(std::span<const double> triangles);
    // Flat x0 y0 x1 y1 of every triangle the plane z cuts in two points.
    void section(double z, std::vector<double>& segments);

private:
    std::span<const double> triangles_;
    std::vector<std::uint32_t> order_;
    std::vector<double> minZ_, maxZ_;
    std::vector<std::uint32_t> active_;
    std::size_t next_ = 0;
};

// The section of one triangle list at z, every triangle tested (no sweep).
void sectionAt(std::span<const double> triangles, double z, std::vector<double>& segments);

struct RowCrossing {
    int row;
    double x;
    int winding;
};

// Sets the cells whose centre the oriented segments wind around (non-zero
// rule): overlapping shells of one soup fill as their union.
void rasterise(const SliceGrid& grid, std::span<const double> segments, RasterLayer& out,
               std::vector<RowCrossing>& scratch);

// Exact Euclidean distance from each inside cell centre to the nearest
// outside one, in mm minus half a cell; −cell/2 outside.
class DistanceTransform {
public:
    void run(const SliceGrid& grid, const RasterLayer& raster, std::vector<double>& field);

private:
    void line1d(std::size_t n);
    std::vector<double> f_, d_, z_;
    std::vector<int> v_;
};

// Iso-lines of a field by marching squares, chained into closed loops. The
// loops are flat x y runs of `points`, loop i from starts[i] to starts[i + 1].
class ContourTracer {
public:
    void trace(const SliceGrid& grid, std::span<const double> field, double level);
    const std::vector<double>& points() const { return points_; }
    const std::vector<std::size_t>& starts() const { return starts_; }
    std::size_t loops() const { return starts_.empty() ? 0 : starts_.size() - 1; }

private:
    int keyPoint(const SliceGrid& grid, std::span<const double> field, double level, std::size_t key);

    struct Segment {
        std::size_t from, to;
    };
    std::vector<Segment> segments_;
    std::vector<int> keyIndex_;  // point of a key, −1 before its first use
    std::vector<std::int32_t> filed_;  // two segment slots per key, −1 empty
    std::vector<std::size_t> touched_;
    std::vector<double> keyXY_;
    std::vector<char> used_;
    std::vector<std::size_t> chain_;
    std::vector<double> points_;
    std::vector<std::size_t> starts_;
};

// A closed loop (flat x y) thinned by Ramer–Douglas–Peucker around its
// point farthest from the first; appended to `out`.
void simplifyLoop(std::span<const double> loop, double tolerance, std::vector<double>& out,
                  std::vector<char>& kept, std::vector<std::size_t>& stack);

// Parallel lines at `angleDeg` every `spacing` over the set cells, sampled
// every half cell, runs shorter than minLen dropped, alternate lines reversed.
// Appends flat x0 y0 x1 y1 segments.
void hatch(const SliceGrid& grid, const RasterLayer& region, double angleDeg, double spacing, double minLen,
           std::vector<double>& out);

}  // namespace dorvilex::printer
