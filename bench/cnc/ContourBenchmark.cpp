// The 2D kernel's offset and pocket paths, as a pocket cycle or the CAD page
// would call them on one edit: a contour of 50 rounded teeth (200 lines and
// arcs) offset by a tool radius, and the rings and hatching of a 100 mm
// pocket with three islands. Targets: the offset below 5 ms, the pocket's
// rings below 50 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "app/cnc/contour/Contour.h"
#include "app/cnc/contour/Flatten.h"
#include "app/cnc/contour/Regions.h"

namespace {

using namespace dorvilex::cnc;

// 50 teeth along a 100 mm bar, each up 4 mm, a round of radius 1 on top,
// and down again; closed underneath. Counter-clockwise.
Contour teeth()
{
    Contour c;
    c.closed = true;
    const double pitch = 2.0;
    for (int i = 0; i < 50; ++i) {
        const double x = i * pitch;
        c.elements.push_back(ContourElement::line({x, 0}, {x + 0.5, 0}));
        c.elements.push_back(ContourElement::line({x + 0.5, 0}, {x + 0.5, 4}));
        c.elements.push_back(ContourElement::arc({x + 0.5, 4}, {x + 1.5, 4}, {x + 1.0, 4}, false));
        c.elements.push_back(ContourElement::line({x + 1.5, 4}, {x + 2.0, 0}));
    }
    c.elements.push_back(ContourElement::line({100, 0}, {100, -10}));
    c.elements.push_back(ContourElement::line({100, -10}, {0, -10}));
    c.elements.push_back(ContourElement::line({0, -10}, {0, 0}));
    // Counter-clockwise runs along the bottom first: reverse the whole.
    return reversed(c);
}

void BM_OffsetTeeth(benchmark::State& bench)
{
    const Contour c = teeth();
    std::size_t elements = 0;
    for (auto _ : bench) {
        const Contour out = offsetContour(c, -0.3);
        elements += out.elements.size();
        benchmark::DoNotOptimize(out.elements.data());
    }
    bench.counters["elements"] = static_cast<double>(c.elements.size());
    benchmark::DoNotOptimize(elements);
}
BENCHMARK(BM_OffsetTeeth)->Unit(benchmark::kMillisecond);

Region pocket()
{
    Region r;
    r.push_back({{0, 0}, {100, 0}, {100, 60}, {0, 60}});
    // Three round islands of radius 6, flattened to 0.01 mm.
    for (int i = 0; i < 3; ++i) {
        const ContourElement circle
            = ContourElement::arc({26.0 + 25.0 * i, 30}, {26.0 + 25.0 * i, 30}, {20.0 + 25.0 * i, 30}, true);
        Polyline ring{circle.start};
        flattenElement(circle, 0.01, ring);
        ring.pop_back();
        r.push_back(ring);
    }
    return r;
}

void BM_PocketRings(benchmark::State& bench)
{
    const Region r = pocket();
    std::size_t rings = 0;
    for (auto _ : bench) {
        const PocketRings out = pocketRings(r, 3.0, 2.4, 0.005);
        rings += out.rings.size();
        benchmark::DoNotOptimize(out.rings.data());
    }
    benchmark::DoNotOptimize(rings);
}
BENCHMARK(BM_PocketRings)->Unit(benchmark::kMillisecond);

void BM_PocketHatching(benchmark::State& bench)
{
    const auto inner = offsetRegion(pocket(), -3.0, 0.005);
    std::vector<HatchSegment> out;
    out.reserve(4096);
    for (auto _ : bench) {
        out.clear();
        hatchRegion(*inner, std::numbers::pi / 6, 2.4, out);
        benchmark::DoNotOptimize(out.data());
    }
    bench.counters["strokes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_PocketHatching)->Unit(benchmark::kMicrosecond);

}  // namespace
