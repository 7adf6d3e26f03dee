/*
 * Turns a flat triangle list into Marlin G-code: the part is scaled, centred on the bed and cut by
 * one plane per layer into bit rasters, whose distance fields give the perimeter loops and whose
 * comparison with neighbouring layers splits the infill into solid and sparse. Sections, rasters
 * and text are made on the calling thread in rising layer order; only the paths in between are
 * built by workers. The rasters sit in a ring that workers only read, so a batch's rasters must be
 * complete before its workers start, and the workers finished before the ring moves on.
 */
#include "app/printer/slicer/Slicer.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace dorvilex::printer {

std::array<double, 6> meshBounds(std::span<const double> mesh)
{
    if (mesh.size() < 3)
        return {};
    // Starting from the first corner rather than from zeros keeps a part far from the origin from
    // stretching its box back to it.
    std::array<double, 6> b{mesh[0], mesh[1], mesh[2], mesh[0], mesh[1], mesh[2]};
    for (std::size_t i = 0; i + 3 <= mesh.size(); i += 3)
        for (std::size_t a = 0; a < 3; ++a) {
            b[a] = std::min(b[a], mesh[i + a]);
            b[a + 3] = std::max(b[a + 3], mesh[i + a]);
        }
    return b;
}

// Scales about the origin first and shifts afterwards, so the offsets are not scaled; i % 3 picks
// the axis of each number in the flat x y z list.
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
    // The longer side picks the cell: 300 mm gives 0.3 mm, while 20 mm is held at 0.2 and 800 mm
    // at 0.5.
    grid.cell = std::clamp(std::max(box[3] - box[0], box[4] - box[1]) / 1000.0, 0.2, 0.5);
    // The rim of outside cells gives the distance transform something to measure to on every side.
    // Lines of 0.4 mm on 0.2 mm cells make it 1.2 mm.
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
    // Workers reuse this raster from layer to layer and set() only adds bits, so the old ones must
    // go first.
    out.fill(0u);
    for (std::size_t i = 0; i < field.size(); ++i)
        if (field[i] >= limit)
            out.set(i);
}

}  // namespace

SliceResult Slicer::slice(std::span<const double> input, std::string_view modelName,
                          const std::atomic<bool>* cancel, const SliceProgress& progress) const
{
    const SlicerSettings& s = settings_;
    if (input.size() < 9)
        throw SlicerException("empty");
    // A corner that is not a finite number (a binary STL may carry one) lies on
    // no bed; it would also break the height sort.
    if (!std::all_of(input.begin(), input.end(), [](double v) { return std::isfinite(v); }))
        throw SlicerException("tooBig");
    Mesh mesh = transformedMesh(input, s.scalePct / 100.0);
    auto b = meshBounds(mesh);
    const double sizeX = b[3] - b[0], sizeY = b[4] - b[1], sizeZ = b[5] - b[2];
    // A size equal to the limit passes. NaN would compare false here and slip through, so the
    // finite test has to come first.
    if (sizeX > s.bedX || sizeY > s.bedY || sizeZ > s.maxZ)
        throw SlicerException("tooBig");
    // Placed in place: a 500k-facet mesh is 36 MB a copy.
    const double offset[3] = {s.bedX / 2.0 - (b[0] + b[3]) / 2.0, s.bedY / 2.0 - (b[1] + b[4]) / 2.0, -b[2]};
    // On an 800 mm bed a part from x 1000 to 1020 is shifted by 400 - 1010 = -610, to 390 to 410;
    // its lowest point lands on z 0.
    for (std::size_t i = 0; i < mesh.size(); ++i)
        mesh[i] += offset[i % 3];
    const std::array<double, 6> box = meshBounds(mesh);
    const SliceGrid grid = sliceGridFor(box, s.lineWidth);

    const double lh = s.layerHeight;
    int layers = 0;
    if (std::isfinite(sizeZ) && std::isfinite(lh) && lh > 0.0)
        layers = static_cast<int>(std::llround(sizeZ / lh));
    layers = std::max(layers, 1);
    // Rounding up must not take the last layer's top past the machine's travel.
    if (layers * lh > s.maxZ + 1e-9) {
        // A 20 mm part at 0.3 mm rounds to 67 layers with a top of 20.1; under a 20 mm limit this
        // cuts them to 66. The small addend keeps a quotient just below a whole number from losing
        // a layer.
        layers = static_cast<int>(std::floor(s.maxZ / lh + 1e-9));
        if (layers < 1)
            throw SlicerException("tooBig");
    }

    // A negative count means no skin; left negative it would also shrink the raster window below.
    const int top = std::max(0, s.topLayers), bottom = std::max(0, s.bottomLayers);
    // Lines of 0.4 mm at 20 % lie 2 mm apart and at 100 % touch. Zero stands for no sparse infill
    // and is tested before hatching.
    const double sparseSpacing
        = s.infillPct > 0.0 ? 100.0 * s.lineWidth / std::clamp(s.infillPct, 1.0, 100.0) : 0.0;

    // Each worker holds a distance field and a tracer's tables, about 32 bytes
    // a cell: fewer workers on a bed-sized grid keep the run within memory.
    int threads = threads_;
    if (threads <= 0) {
        const auto cpus = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        // A grid of 1600 by 1600 cells takes about 82 MB a worker, so three fit in the 256 MiB
        // allowed; a larger quotient is capped at four and zero is raised to one.
        const auto byMemory
            = static_cast<int>((std::size_t{256} << 20) / std::max<std::size_t>(1, 32 * grid.cells()));
        threads = std::clamp(std::min(cpus, byMemory), 1, 4);
    }
    // Layers are built a batch at a time and written in order. Only the rasters
    // a skin test of the batch can reach are kept: the batch, top and bottom.
    const int batch = threads == 1 ? 1 : 4 * threads;
    // Layer j reads j - bottom to j + top, so one batch spans at most this many consecutive layers
    // and no two of them share a slot modulo the window.
    const std::size_t window = static_cast<std::size_t>(batch + top + bottom);
    std::vector<RasterLayer> rasters(window);
    for (auto& r : rasters)
        r.reset(grid.cols, grid.rows);
    const auto raster
        = [&](int i) -> const RasterLayer& { return rasters[static_cast<std::size_t>(i) % window]; };
    // The sweep keeps only a view of the mesh, which must therefore be in its final place by now
    // and stay unchanged until the last section.
    SectionSweep sweep(mesh);
    std::vector<double> segments;
    std::vector<RowCrossing> crossings;
    int rasterised = 0;

    MarlinGcodeWriter writer(s, modelName);
    writer.header(layers, sizeX, sizeY, sizeZ);

    // Scratch space owned by one worker and reused for each of its layers, so nothing here needs a
    // lock.
    struct Worker {
        DistanceTransform transform;
        ContourTracer tracer;
        std::vector<double> field;
        std::vector<char> kept;
        std::vector<std::size_t> stack;
        RasterLayer inner, above, below, solid, sparse;
    };
    std::vector<Worker> workers(static_cast<std::size_t>(threads));
    for (Worker& w : workers)
        for (RasterLayer* r : {&w.inner, &w.above, &w.below, &w.solid, &w.sparse})
            r->reset(grid.cols, grid.rows);
    // Only the first `used` paths belong to the current layer; those behind them are kept for the
    // capacity of their point lists.
    struct LayerPaths {
        std::vector<SlicePath> paths;
        std::size_t used = 0;
    };
    std::vector<LayerPaths> built(static_cast<std::size_t>(batch));

    const auto buildLayer = [&](int j, Worker& w, LayerPaths& out) {
        // The slot still holds a layer of the previous batch, so it is emptied before either early
        // return.
        out.used = 0;
        // The reference holds only until the next call, which may grow the vector; each path is
        // therefore filled before another is requested.
        const auto nextPath = [&out](bool closed, double speed) -> SlicePath& {
            if (out.used == out.paths.size())
                out.paths.emplace_back();
            SlicePath& p = out.paths[out.used++];
            p.points.clear();
            p.closed = closed;
            p.speed = speed;
            return p;
        };
        const bool first = j == 0;
        const RasterLayer& here = raster(j);
        if (here.isEmpty())
            return;
        w.transform.run(grid, here, w.field);
        // Loops run from the innermost to the outer wall, each on its line's centre: two
        // perimeters of 0.4 mm trace the levels 0.6 and then 0.2.
        for (int p = s.perimeters - 1; p >= 0; --p) {
            w.tracer.trace(grid, w.field, (p + 0.5) * s.lineWidth);
            for (std::size_t l = 0; l < w.tracer.loops(); ++l) {
                const auto begin = w.tracer.starts()[l], end = w.tracer.starts()[l + 1];
                SlicePath& path = nextPath(true, first ? s.firstLayerSpeed : s.perimeterSpeed);
                simplifyLoop(std::span(w.tracer.points()).subspan(begin, end - begin), 0.3 * grid.cell,
                             path.points, w.kept, w.stack);
                // Fewer than three points enclose nothing, so the slot is handed back.
                if (path.points.size() < 6)
                    --out.used;
            }
        }
        // Infill starts where the perimeters end, less a tenth of a line: from 0.76 mm inwards for
        // two lines of 0.4.
        threshold(w.field, s.perimeters * s.lineWidth - 0.1 * s.lineWidth, w.inner);
        if (w.inner.isEmpty())
            return;
        // All ones is the neutral start for the ANDs: a skin count of zero leaves it untouched and
        // so asks for no solid cells on that side.
        w.above.fill(0xFFFFFFFFu);
        w.below.fill(0xFFFFFFFFu);
        for (int k = 1; k <= top; ++k) {
            if (j + k >= layers) {
                // Past the last layer there is only air, so no cell counts as covered and the
                // whole inner area turns solid.
                w.above.fill(0u);
                break;
            }
            w.above.andWith(raster(j + k));
        }
        for (int k = 1; k <= bottom; ++k) {
            if (j - k < 0) {
                w.below.fill(0u);
                break;
            }
            w.below.andWith(raster(j - k));
        }
        // From here `above` marks cells covered on both sides through the full skin depth. Inner
        // cells outside it become solid, the rest sparse, so the two never overlap.
        w.above.andWith(w.below);
        w.solid = w.inner;
        w.solid.andNot(w.above);
        w.sparse = w.inner;
        w.sparse.andNot(w.solid);
        const double angle = j % 2 == 1 ? 135.0 : 45.0;
        SlicePath& solidPath = nextPath(false, first ? s.firstLayerSpeed : s.infillSpeed);
        hatch(grid, w.solid, angle, s.lineWidth, s.lineWidth, solidPath.points);
        if (solidPath.points.empty())
            --out.used;
        if (sparseSpacing > 0.0) {
            SlicePath& sparsePath = nextPath(false, s.infillSpeed);
            hatch(grid, w.sparse, angle, sparseSpacing, s.lineWidth, sparsePath.points);
            if (sparsePath.points.empty())
                --out.used;
        }
    };
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };

    double filament = 0.0, seconds = 0.0;
    for (int b0 = 0; b0 < layers; b0 += batch) {
        const int count = std::min(batch, layers - b0);
        // `rasterised` carries on across batches, so each layer is cut once and z rises as the
        // sweep demands. The look-ahead of `top` layers serves the skin test of the batch's last
        // layer.
        for (const int last = std::min(layers - 1, b0 + count - 1 + top); rasterised <= last; ++rasterised) {
            // The plane lies at mid-height of the layer: 0.15 mm for the first one of 0.3.
            sweep.section((rasterised + 0.5) * lh, segments);
            rasterise(grid, segments, rasters[static_cast<std::size_t>(rasterised) % window], crossings);
        }
        // Worker t takes every threads-th layer, so of 16 layers on four threads worker 1 builds
        // 1, 5, 9 and 13. No two write to the same slot.
        const auto run = [&](int t) {
            for (int i = t; i < count; i += threads) {
                if (cancelled())
                    return;
                buildLayer(b0 + i, workers[static_cast<std::size_t>(t)], built[static_cast<std::size_t>(i)]);
            }
        };
        if (threads == 1 || count == 1) {
            run(0);
        } else {
            // Leaving this block joins the threads, so all paths of the batch are finished before
            // any is written.
            std::vector<std::jthread> pool;
            for (int t = 1; t < threads; ++t)
                pool.emplace_back(run, t);
            run(0);
        }
        for (int i = 0; i < count; ++i) {
            // A cancelled worker leaves stale or half-filled slots behind. The flag must stay
            // raised once set, so that this test throws before they are written.
            if (cancelled())
                throw SliceCancelled();
            const LayerPaths& layer = built[static_cast<std::size_t>(i)];
            writer.layer(b0 + i, (b0 + i + 1) * lh);
            for (std::size_t p = 0; p < layer.used; ++p) {
                const PathCost cost = writer.path(layer.paths[p]);
                filament += cost.filamentMm;
                seconds += cost.seconds;
            }
        }
        if (progress)
            progress(b0 + count, layers);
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

SliceResult runSliceJob(const SliceJob& job, const std::atomic<bool>* cancel, const SliceProgress& progress)
{
    return Slicer(SlicerSettings::fromJson(job.settings)).slice(job.mesh, job.modelName, cancel, progress);
}

}  // namespace dorvilex::printer
