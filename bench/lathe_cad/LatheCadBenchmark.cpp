// The lathe drawing's hot spots: layers and contour of a large drawing,
// a long run of undo steps, and a save into a full index of drawings.
#include "app/lathe_cad/store/LatheCadSession.h"

#include "tests/support/TestServices.h"

#include <benchmark/benchmark.h>

namespace {

using namespace dorvilex;
using namespace dorvilex::lathe_cad;

// A stepped profile of lines and arcs, end to end, `count` elements.
void fillDrawing(LatheDrawing& drawing, int count)
{
    drawing.elements.clear();
    drawing.elements.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double z = i * 0.5;
        CadElement e;
        if (i % 4 == 3) {
            e.type = ElementType::arc;
            e.mc = {{40, z + 0.25}, {40, z}, {41, z + 0.25}};
            e.arcRadius = 0.25;
            e.arcClockwise = false;
        } else {
            e.mc = {{40.0 + (i % 2), z}, {40.0 + ((i + 1) % 2), z + 0.5}};
        }
        drawing.elements.push_back(std::move(e));
    }
    drawing.reprojectElements();
}

void BM_RebuildLayersAndContour(benchmark::State& state)
{
    LatheDrawing drawing(60, 1000);
    drawing.updateViewport({1920, 1080});
    fillDrawing(drawing, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        drawing.rebuildLayers();
        benchmark::DoNotOptimize(drawing.buildContourSegments());
    }
}
BENCHMARK(BM_RebuildLayersAndContour)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ThousandUndoSteps(benchmark::State& state)
{
    LatheDrawing drawing(60, 1000);
    drawing.updateViewport({1920, 1080});
    fillDrawing(drawing, 1000);
    drawing.rebuildLayers();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            drawing.pushUndo();
        benchmark::DoNotOptimize(drawing.undoStack.size());
    }
}
BENCHMARK(BM_ThousandUndoSteps)->Unit(benchmark::kMillisecond);

void BM_SaveIntoAnIndexOf200(benchmark::State& state)
{
    testing::TestServices services;
    LatheDrawingStore store(services);
    LatheDrawing drawing(30, 58);
    drawing.updateViewport({600, 400});
    drawing.loadSample("Albero");
    const LatheRecoveryRecord content = drawing.record();
    for (int i = 0; i < 200; ++i) {
        services.clock.advance(std::chrono::milliseconds(1));
        (void)store.save(std::nullopt, "Albero " + std::to_string(i), content);
    }
    const std::string id = store.readIndex().drawings.back().id;
    for (auto _ : state) {
        services.clock.advance(std::chrono::milliseconds(1));
        benchmark::DoNotOptimize(store.save(id, "Albero", content));
    }
}
BENCHMARK(BM_SaveIntoAnIndexOf200)->Unit(benchmark::kMillisecond);

}  // namespace
