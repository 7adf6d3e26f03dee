#include "app/printer/slicer/Slicer.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::printer {

std::array<double, 6> meshBounds(std::span<const double> mesh)
{
    if (mesh.size() < 3)
        return {};
    std::array<double, 6> b{mesh[0], mesh[1], mesh[2], mesh[0], mesh[1], mesh[2]};
    for (std::size_t i = 0; i + 3 <= mesh.size(); i += 3)
        for (std::size_t a = 0; a < 3; ++a) {
            b[a] = std::min(b[a], mesh[i + a]);
            b[a + 3] = std::max(b[a + 3], mesh[i + a]);
        }
    return b;
}

Mesh transformedMesh(std::span<const double> mesh, double scale, double dx, double dy, double dz)
{
    Mesh out(mesh.size());
    const double offset[3] = {dx, dy, dz};
    for (std::size_t i = 0; i < mesh.size(); ++i)
        out[i] = mesh[i] * scale + offset[i % 3];
    return out;
}

SliceGrid sliceGridFor(const std::array<double, 6>& box, double lineWidth)
{
    SliceGrid grid;
    grid.cell = std::clamp(std::max(box[3] - box[0], box[4] - box[1]) / 1000.0, 0.2, 0.5);
    const double margin = 2.0 * lineWidth + 2.0 * grid.cell;
    grid.originX = box[0] - margin;
    grid.originY = box[1] - margin;
    grid.cols = std::max(3, static_cast<int>(std::ceil((box[3] + margin - grid.originX) / grid.cell)) + 1);
    grid.rows = std::max(3, static_cast<int>(std::ceil((box[4] + margin - grid.originY) / grid.cell)) + 1);
    return grid;
}

namespace {

void threshold(std::span<const double> field, double limit, RasterLayer& out)
{
    out.fill(0u);
    for (std::size_t i = 0; i < field.size(); ++i)
        if (field[i] >= limit)
            out.set(i);
}

}  // namespace

SliceResult Slicer::slice(std::span<const double> input, std::string_view modelName,
                          const std::atomic<bool>* cancel) const
{
    const SlicerSettings& s = settings_;
    if (input.size() < 9)
        throw SlicerException("empty");
    Mesh mesh = transformedMesh(input, s.scalePct / 100.0);
    auto b = meshBounds(mesh);
    const double sizeX = b[3] - b[0], sizeY = b[4] - b[1], sizeZ = b[5] - b[2];
    if (sizeX > s.bedX || sizeY > s.bedY || sizeZ > s.maxZ)
        throw SlicerException("tooBig");
    mesh = transformedMesh(mesh, 1.0, s.bedX / 2.0 - (b[0] + b[3]) / 2.0, s.bedY / 2.0 - (b[1] + b[4]) / 2.0,
                           -b[2]);
    const std::array<double, 6> box = meshBounds(mesh);
    const SliceGrid grid = sliceGridFor(box, s.lineWidth);

    const double lh = s.layerHeight;
    int layers = 0;
    if (std::isfinite(sizeZ) && std::isfinite(lh) && lh > 0.0)
        layers = static_cast<int>(std::llround(sizeZ / lh));
    layers = std::max(layers, 1);
    // Rounding up must not take the last layer's top past the machine's travel.
    if (layers * lh > s.maxZ + 1e-9) {
        layers = static_cast<int>(std::floor(s.maxZ / lh + 1e-9));
        if (layers < 1)
            throw SlicerException("tooBig");
    }

    // Only the layers a skin test can reach are kept: top + bottom + 1.
    const int top = std::max(0, s.topLayers), bottom = std::max(0, s.bottomLayers);
    const std::size_t window = static_cast<std::size_t>(top + bottom + 1);
    std::vector<RasterLayer> rasters(window);
    for (auto& r : rasters)
        r.reset(grid.cols, grid.rows);
    const auto raster = [&](int i) -> RasterLayer& { return rasters[static_cast<std::size_t>(i) % window]; };
    SectionSweep sweep(mesh);
    std::vector<double> segments;
    std::vector<RowCrossing> crossings;
    int rasterised = 0;

    const double sparseSpacing
        = s.infillPct > 0.0 ? 100.0 * s.lineWidth / std::clamp(s.infillPct, 1.0, 100.0) : 0.0;
    MarlinGcodeWriter writer(s, modelName);
    writer.header(layers, sizeX, sizeY, sizeZ);

    DistanceTransform transform;
    ContourTracer tracer;
    std::vector<double> field;
    std::vector<char> kept;
    std::vector<std::size_t> stack;
    RasterLayer inner, above, below, solid, sparse;
    for (RasterLayer* r : {&inner, &above, &below, &solid, &sparse})
        r->reset(grid.cols, grid.rows);
    std::vector<SlicePath> paths;
    double filament = 0.0, seconds = 0.0;

    for (int j = 0; j < layers; ++j) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            throw SliceCancelled();
        for (const int last = std::min(layers - 1, j + top); rasterised <= last; ++rasterised) {
            sweep.section((rasterised + 0.5) * lh, segments);
            rasterise(grid, segments, raster(rasterised), crossings);
        }
        std::size_t used = 0;
        const auto nextPath = [&](bool closed, double speed) -> SlicePath& {
            if (used == paths.size())
                paths.emplace_back();
            SlicePath& p = paths[used++];
            p.points.clear();
            p.closed = closed;
            p.speed = speed;
            return p;
        };
        const bool first = j == 0;
        const RasterLayer& here = raster(j);
        if (!here.isEmpty()) {
            transform.run(grid, here, field);
            for (int p = s.perimeters - 1; p >= 0; --p) {
                tracer.trace(grid, field, (p + 0.5) * s.lineWidth);
                for (std::size_t l = 0; l < tracer.loops(); ++l) {
                    const auto begin = tracer.starts()[l], end = tracer.starts()[l + 1];
                    SlicePath& path = nextPath(true, first ? s.firstLayerSpeed : s.perimeterSpeed);
                    simplifyLoop(std::span(tracer.points()).subspan(begin, end - begin), 0.3 * grid.cell,
                                 path.points, kept, stack);
                    if (path.points.size() < 6)
                        --used;
                }
            }
            threshold(field, s.perimeters * s.lineWidth - 0.1 * s.lineWidth, inner);
            if (!inner.isEmpty()) {
                above.fill(0xFFFFFFFFu);
                below.fill(0xFFFFFFFFu);
                for (int k = 1; k <= top; ++k) {
                    if (j + k >= layers) {
                        above.fill(0u);
                        break;
                    }
                    above.andWith(raster(j + k));
                }
                for (int k = 1; k <= bottom; ++k) {
                    if (j - k < 0) {
                        below.fill(0u);
                        break;
                    }
                    below.andWith(raster(j - k));
                }
                above.andWith(below);
                solid = inner;
                solid.andNot(above);
                sparse = inner;
                sparse.andNot(solid);
                const double angle = j % 2 == 1 ? 135.0 : 45.0;
                SlicePath& solidPath = nextPath(false, first ? s.firstLayerSpeed : s.infillSpeed);
                hatch(grid, solid, angle, s.lineWidth, s.lineWidth, solidPath.points);
                if (solidPath.points.empty())
                    --used;
                if (sparseSpacing > 0.0) {
                    SlicePath& sparsePath = nextPath(false, s.infillSpeed);
                    hatch(grid, sparse, angle, sparseSpacing, s.lineWidth, sparsePath.points);
                    if (sparsePath.points.empty())
                        --used;
                }
            }
        }
        writer.layer(j, (j + 1) * lh);
        for (std::size_t p = 0; p < used; ++p) {
            const PathCost cost = writer.path(paths[p]);
            filament += cost.filamentMm;
            seconds += cost.seconds;
        }
    }
    // A print that extrudes nothing (a flat part, one thinner than half a layer) is no print.
    if (!(filament > 0.0))
        throw SlicerException("empty");
    writer.end();

    SliceResult result;
    result.gcode = writer.takeText();
    result.layers = layers;
    result.lines = static_cast<int>(std::count(result.gcode.begin(), result.gcode.end(), '\n')) + 1;
    result.filamentMm = filament;
    result.seconds = seconds + 0.5 * layers;
    result.bounds = box;
    return result;
}

SliceResult runSliceJob(const SliceJob& job, const std::atomic<bool>* cancel)
{
    return Slicer(SlicerSettings::fromJson(job.settings)).slice(job.mesh, job.modelName, cancel);
}

}  // namespace dorvilex::printer
