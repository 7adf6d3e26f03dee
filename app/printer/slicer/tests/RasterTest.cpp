#include "app/printer/slicer/SliceRaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace dorvilex::printer {
namespace {

// A closed polygon as oriented segments; counter-clockwise is solid.
void addPolygon(std::vector<double>& segments, const std::vector<std::pair<double, double>>& pts)
{
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const auto& a = pts[i];
        const auto& b = pts[(i + 1) % pts.size()];
        segments.insert(segments.end(), {a.first, a.second, b.first, b.second});
    }
}

std::vector<std::pair<double, double>> square(double x0, double y0, double x1, double y1, bool ccw = true)
{
    if (ccw)
        return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

SliceGrid unitGrid(int cols, int rows, double cell = 1.0)
{
    SliceGrid grid;
    grid.cell = cell;
    grid.cols = cols;
    grid.rows = rows;
    return grid;
}

TEST(SliceRaster, FillsCellCentresByTheNonZeroRule)
{
    // Cells of 0.5 mm centred at 0.25, 0.75, ...: a 2 mm square holds 4 × 4 centres.
    const struct {
        const char* name;
        std::vector<std::vector<std::pair<double, double>>> polygons;
        std::size_t cells;
        int insideRow, insideCol;
        bool insideSet;
    } cases[] = {
        {"square", {square(0, 0, 2, 2)}, 16, 3, 3, true},
        // Two overlapping squares of one soup: their union, the overlap filled.
        {"overlap", {square(0, 0, 2, 2), square(1, 0, 3, 2)}, 24, 1, 3, true},
        // A clockwise inner square is a hole.
        {"hole", {square(0, 0, 4, 4), square(1, 1, 3, 3, false)}, 64 - 16, 4, 4, false},
        // A shared edge counts once: two halves make one square.
        {"halves", {square(0, 0, 1, 2), square(1, 0, 2, 2)}, 16, 1, 1, true},
    };
    for (const auto& c : cases) {
        std::vector<double> segments;
        for (const auto& p : c.polygons)
            addPolygon(segments, p);
        RasterLayer raster;
        std::vector<RowCrossing> scratch;
        rasterise(unitGrid(12, 12, 0.5), segments, raster, scratch);
        EXPECT_EQ(raster.count(), c.cells) << c.name;
        EXPECT_EQ(raster.test(c.insideRow, c.insideCol), c.insideSet) << c.name;
    }
}

TEST(SliceRaster, LayerWordsAndSetOperations)
{
    RasterLayer a, b;
    a.reset(7, 5);  // 35 cells: two words
    b.reset(7, 5);
    EXPECT_EQ(a.words.size(), 2u);
    EXPECT_TRUE(a.isEmpty());
    a.set(0);
    a.set(33);  // row 4, col 5: word 1, bit 1
    b.set(33);
    EXPECT_EQ(a.words[1], 2u);
    EXPECT_TRUE(a.test(4, 5));
    RasterLayer both = a;
    both.andWith(b);
    EXPECT_EQ(both.count(), 1u);
    a.andNot(b);
    EXPECT_EQ(a.count(), 1u);
    EXPECT_TRUE(a.test(0, 0));
    a.fill(0xFFFFFFFFu);
    EXPECT_EQ(a.count(), 64u);  // the unused bits of the last word too
}

TEST(SliceRaster, DistanceFieldIsExactlyEuclidean)
{
    // 7 × 7 cells of 1 mm, the border outside and (5, 5) outside too.
    const SliceGrid grid = unitGrid(7, 7);
    RasterLayer raster;
    raster.reset(7, 7);
    for (int r = 1; r < 6; ++r)
        for (int c = 1; c < 6; ++c)
            if (!(r == 5 && c == 5))
                raster.set(static_cast<std::size_t>(r * 7 + c));
    std::vector<double> field;
    DistanceTransform transform;
    transform.run(grid, raster, field);
    const struct {
        int row, col;
        double value;
    } cases[] = {
        {0, 0, -0.5},
        {5, 5, -0.5},
        {1, 1, 0.5},
        {2, 2, 1.5},
        // Nearest outside is (5, 5), √8 away, not the border 3 away.
        {3, 3, std::sqrt(8.0) - 0.5},
        {3, 4, 1.5},  // the border (3, 6) at 2 beats (5, 5) at √5
        {4, 4, std::sqrt(2.0) - 0.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(field[static_cast<std::size_t>(c.row * 7 + c.col)], c.value, 1e-12)
            << c.row << "," << c.col;
}

TEST(SliceRaster, ContoursOfARingAreTwoLoopsAtTheLevel)
{
    // An 8 × 8 mm square with a 4 × 4 hole: walls 2 mm thick, 0.25 mm cells.
    const SliceGrid grid = unitGrid(48, 48, 0.25);
    std::vector<double> segments;
    addPolygon(segments, square(2, 2, 10, 10));
    addPolygon(segments, square(4, 4, 8, 8, false));
    RasterLayer raster;
    std::vector<RowCrossing> scratch;
    rasterise(grid, segments, raster, scratch);
    std::vector<double> field;
    DistanceTransform transform;
    transform.run(grid, raster, field);
    ContourTracer tracer;
    tracer.trace(grid, field, 0.5);
    ASSERT_EQ(tracer.loops(), 2u);
    for (std::size_t l = 0; l < 2; ++l) {
        double minX = 1e9, maxX = -1e9;
        for (std::size_t i = tracer.starts()[l]; i < tracer.starts()[l + 1]; i += 2) {
            minX = std::min(minX, tracer.points()[i]);
            maxX = std::max(maxX, tracer.points()[i]);
        }
        // Inside a wall the field is the distance to its nearer face
        // (centres 0.125 in, value cell − cell/2), so level 0.5 lies 0.5 mm in.
        const bool outer = maxX > 9.0;
        EXPECT_NEAR(minX, outer ? 2.5 : 3.5, 1e-9) << l;
        EXPECT_NEAR(maxX, outer ? 9.5 : 8.5, 1e-9) << l;
    }
}

TEST(SliceRaster, SimplifyKeepsTheCornersOfASquareLoop)
{
    const std::vector<double> loop = {0, 0, 1, 0, 2, 0, 2, 1, 2, 2, 1, 2, 0, 2, 0, 1};
    std::vector<double> out;
    std::vector<char> kept;
    std::vector<std::size_t> stack;
    simplifyLoop(loop, 0.1, out, kept, stack);
    EXPECT_EQ(out, (std::vector<double>{0, 0, 2, 0, 2, 2, 0, 2}));
    out.clear();
    const std::vector<double> triangle = {0, 0, 1, 0, 0, 1};
    simplifyLoop(triangle, 5.0, out, kept, stack);
    EXPECT_EQ(out, triangle);
}

TEST(SliceRaster, HatchRunsAlternateAndDropShortOnes)
{
    const SliceGrid grid = unitGrid(10, 4);
    RasterLayer region;
    region.reset(10, 4);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 8; ++c)
            region.set(static_cast<std::size_t>(r * 10 + c));
    std::vector<double> out;
    hatch(grid, region, 0.0, 1.0, 1.0, out);
    // Lines at y 1.5 and 2.5; samples every 0.5 from x 1; the second reversed.
    EXPECT_EQ(out, (std::vector<double>{1, 1.5, 8.5, 1.5, 8.5, 2.5, 1, 2.5}));
    out.clear();
    hatch(grid, region, 0.0, 1.0, 7.6, out);
    EXPECT_TRUE(out.empty());
    RasterLayer none;
    none.reset(10, 4);
    hatch(grid, none, 45.0, 1.0, 0.0, out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace dorvilex::printer
