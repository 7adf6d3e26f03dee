// The mini-slicer's stages: section and rasterisation of a 100k-triangle
// sphere, the distance transform on 1000² and 1614² grids, marching squares
// with 2 and 10 levels, and hatching.
#include "app/printer/slicer/SliceRaster.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace dorvilex::printer;

// A UV sphere of 2·stacks·slices triangles, outward, resting on z = 0.
std::vector<double> sphere(double radius, int stacks, int slices)
{
    const auto point = [&](int i, int j, std::vector<double>& out) {
        const double theta = std::numbers::pi * i / stacks, phi = 2.0 * std::numbers::pi * j / slices;
        out.insert(out.end(), {radius * std::sin(theta) * std::cos(phi),
                               radius * std::sin(theta) * std::sin(phi), radius - radius * std::cos(theta)});
    };
    std::vector<double> mesh;
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            point(i, j, mesh), point(i + 1, j, mesh), point(i + 1, j + 1, mesh);
            point(i, j, mesh), point(i + 1, j + 1, mesh), point(i, j + 1, mesh);
        }
    return mesh;
}

SliceGrid squareGrid(int n, double cell)
{
    SliceGrid grid;
    grid.cell = cell;
    grid.cols = grid.rows = n;
    return grid;
}

// A disc filling most of an n × n grid, as a bed-sized part's section.
RasterLayer disc(int n)
{
    RasterLayer raster;
    raster.reset(n, n);
    const double c = n / 2.0, r = 0.45 * n;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col)
            if (std::hypot(row + 0.5 - c, col + 0.5 - c) < r)
                raster.set(static_cast<std::size_t>(row) * static_cast<std::size_t>(n)
                           + static_cast<std::size_t>(col));
    return raster;
}

void BM_SectionRasteriseSphere100k(benchmark::State& state)
{
    const std::vector<double> mesh = sphere(50.0, 224, 224);  // 100,352 triangles, 100 mm across
    SliceGrid grid;
    grid.originX = grid.originY = -53.0;
    grid.cell = 0.2;
    grid.cols = grid.rows = 531;
    std::vector<double> segments;
    std::vector<RowCrossing> crossings;
    RasterLayer raster;
    const int layers = 333;
    for (auto _ : state) {
        SectionSweep sweep(mesh);
        for (int i = 0; i < layers; ++i) {
            sweep.section((i + 0.5) * 0.3, segments);
            rasterise(grid, segments, raster, crossings);
        }
        benchmark::DoNotOptimize(raster.words.data());
    }
    state.SetItemsProcessed(state.iterations() * layers);
}
BENCHMARK(BM_SectionRasteriseSphere100k)->Unit(benchmark::kMillisecond);

void BM_DistanceTransform(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const RasterLayer raster = disc(n);
    const SliceGrid grid = squareGrid(n, 0.5);
    DistanceTransform transform;
    std::vector<double> field;
    for (auto _ : state) {
        transform.run(grid, raster, field);
        benchmark::DoNotOptimize(field.data());
    }
}
BENCHMARK(BM_DistanceTransform)->Arg(1000)->Arg(1614)->Unit(benchmark::kMillisecond);

void BM_MarchingSquares(benchmark::State& state)
{
    const int n = 1000, levels = static_cast<int>(state.range(0));
    const SliceGrid grid = squareGrid(n, 0.2);
    DistanceTransform transform;
    std::vector<double> field;
    transform.run(grid, disc(n), field);
    ContourTracer tracer;
    for (auto _ : state)
        for (int p = levels - 1; p >= 0; --p) {
            tracer.trace(grid, field, (p + 0.5) * 1.1);
            benchmark::DoNotOptimize(tracer.points().data());
        }
}
BENCHMARK(BM_MarchingSquares)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_Hatch(benchmark::State& state)
{
    const int n = 1000;
    const SliceGrid grid = squareGrid(n, 0.2);
    const RasterLayer region = disc(n);
    std::vector<double> out;
    for (auto _ : state) {
        out.clear();
        hatch(grid, region, 45.0, static_cast<double>(state.range(0)) / 10.0, 1.1, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Hatch)->Arg(11)->Arg(55)->Unit(benchmark::kMillisecond);

}  // namespace
