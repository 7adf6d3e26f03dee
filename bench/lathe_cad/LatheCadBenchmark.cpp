// The lathe drawing's hot spots: layers and contour of a large drawing,
// a long run of undo steps, and a save into a full index of drawings.
#include "app/lathe_cad/canvas/CanvasFrameCache.h"
#include "app/lathe_cad/canvas/LatheCadCanvasPainter.h"
#include "app/lathe_cad/canvas/QPainterCanvas.h"
#include "app/lathe_cad/editing/LatheCadController.h"
#include "app/lathe_cad/store/LatheCadSession.h"

#include "bench/GuiApp.h"
#include "tests/support/TestServices.h"

#include <QImage>
#include <QPainter>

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

// 1,000 mixed elements (lines, arcs, circles, grooves, threads) with ten
// dimensions, painted into a full-HD image.
void BM_Paint1000Elements(benchmark::State& state)
{
    bench::guiApp();
    LatheDrawing drawing(60, 500);
    drawing.updateViewport({1920, 1080});
    for (int i = 0; i < 1000; ++i) {
        const double z = i * 0.5;
        CadElement e;
        switch (i % 5) {
        case 0:
        case 1:
            e.mc = {{40, z}, {44, z + 0.5}};
            break;
        case 2:
            e.type = ElementType::arc;
            e.mc = {{40, z + 1}, {40, z}, {42, z + 1}};
            break;
        case 3:
            e.type = ElementType::circle;
            e.mc = {{30, z}};
            e.arcRadius = 1.0;
            break;
        case 4:
            e.type = ElementType::thread;
            e.mc = {{36, z}, {36, z + 4}};
            break;
        }
        drawing.elements.push_back(std::move(e));
    }
    drawing.reprojectElements();
    for (int i = 0; i < 10; ++i) {
        CadDimension d;
        d.start = {40, i * 40.0};
        d.end = {40, i * 40.0 + 20};
        d.value = 20;
        drawing.dimensions.push_back(d);
    }
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    CanvasScene scene{drawing};
    scene.snapPoint = CanvasPoint{500, 300};
    const LatheCadCanvasPainter painter(scene);
    QPainter qp(&image);
    QPainterCanvas canvas(qp);
    for (auto _ : state) {
        painter.paint(canvas, {1920, 1080});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Paint1000Elements)->Unit(benchmark::kMillisecond);

// 2,000 elements spread over a full-HD canvas: rows of short lines with an
// arc, a circle and a groove between them, each with its layer.
void fillSpreadDrawing(LatheDrawing& drawing)
{
    drawing.updateViewport({1920, 1080});
    for (int i = 0; i < 2000; ++i) {
        const double z = (i % 100) * 1.5;
        const double x = 10.0 + (i / 100) * 4.0;
        CadElement e;
        switch (i % 4) {
        case 0:
        case 1:
            e.mc = {{x, z}, {x, z + 1.0}};
            break;
        case 2:
            e.type = ElementType::arc;
            e.mc = {{x, z + 0.5}, {x, z}, {x + 1.0, z + 0.5}};
            break;
        case 3:
            e.type = ElementType::circle;
            e.mc = {{x + 1.0, z + 0.5}};
            e.arcRadius = 0.4;
            break;
        }
        drawing.elements.push_back(std::move(e));
    }
    drawing.reprojectElements();
    drawing.rebuildLayers();
}

// The tools' dialogs, never opened here.
struct NoDialogs : LatheCadDialogHost {
    std::optional<GrooveAnswer> askGroove(CanvasPoint) override { return {}; }
    std::optional<ThreadAnswer> askThread(CanvasPoint) override { return {}; }
    std::optional<ChamferAnswer> askChamfer(CanvasPoint, double) override { return {}; }
    std::optional<ObliqueLineAnswer> askObliqueLine(CanvasPoint) override { return {}; }
    std::optional<ArcRadiusAnswer> askArcRadius(CanvasPoint, CanvasPoint, double, double) override
    {
        return {};
    }
    std::optional<std::string> askLabel(MachinePoint) override { return {}; }
    std::optional<std::string> askDimensionValue(const CadDimension&, bool, std::size_t, int) override
    {
        return {};
    }
    std::optional<std::string> askDimensionText(std::size_t, const std::string&) override { return {}; }
    std::optional<CadElement> editElement(const CadElement&) override { return {}; }
    std::optional<MachinePoint> editPoint(const CadElement&, std::size_t) override { return {}; }
    std::optional<double> editGrooveWall(const CadElement&, int) override { return {}; }
};

// One pointer move of the hover over 2,000 elements: snapping through the
// index (built once, as between two changes of the drawing).
void BM_SnapAt2000Elements(benchmark::State& state)
{
    LatheDrawing drawing(100, 160);
    fillSpreadDrawing(drawing);
    NoHaptics haptics;
    NoDialogs dialogs;
    LatheCadController controller(drawing, dialogs, haptics);
    int step = 0;
    for (auto _ : state) {
        const CanvasPoint p{100.0 + (step * 7) % 1700, 100.0 + (step * 3) % 800};
        benchmark::DoNotOptimize(controller.hover(p));
        ++step;
    }
}
BENCHMARK(BM_SnapAt2000Elements)->Unit(benchmark::kMicrosecond);

struct DragRig {
    LatheDrawing drawing{100, 160};
    NoHaptics haptics;
    NoDialogs dialogs;
    LatheCadController controller{drawing, dialogs, haptics};
    QImage image{1920, 1080, QImage::Format_ARGB32_Premultiplied};
};

// One frame of a drag over 2,000 elements as the editor runs it: the
// viewport fit of its rebuild, the controller's update, and the paint into
// a full-HD image through the QPainter back end.
void dragFrames(benchmark::State& state, AdvancedDrawingTool tool, CanvasPoint from)
{
    bench::guiApp();
    DragRig rig;
    fillSpreadDrawing(rig.drawing);
    rig.controller.setTool(tool);
    rig.controller.tap(from);
    rig.controller.dragStart(from, 1);
    QPainter qp(&rig.image);
    CanvasFrameCache frames;
    int step = 0;
    for (auto _ : state) {
        const double t = (step % 200) / 200.0;
        rig.controller.dragUpdate({from.x + 600 * t, from.y + 150 * t}, 1.0, 1);
        rig.drawing.updateViewport({1920, 1080});
        const ControllerState& s = rig.controller.state();
        CanvasScene scene{rig.drawing};
        scene.snapPoint = s.hoverPoint;
        scene.snapTarget = s.snapTarget;
        scene.snapLabel = s.snapLabel;
        scene.hiddenElement = rig.controller.draggedElementIndex();
        frames.paint(qp, scene, {1920, 1080}, 1.0);
        if (s.pressPoint && s.dragPoint) {
            QPainterCanvas canvas(qp);
            canvas.line(*s.pressPoint, *s.dragPoint, {0xFF1E88E5, 1.5, true});
        }
        benchmark::ClobberMemory();
        ++step;
    }
    state.counters["rebuilds"] = frames.rebuilds();
}

void BM_DrawLineDragFrameAt2000Elements(benchmark::State& state)
{
    dragFrames(state, AdvancedDrawingTool::line, {300, 500});
}
BENCHMARK(BM_DrawLineDragFrameAt2000Elements)->Unit(benchmark::kMillisecond);

void BM_MoveElementDragFrameAt2000Elements(benchmark::State& state)
{
    bench::guiApp();
    DragRig probe;
    fillSpreadDrawing(probe.drawing);
    // Press on the first element's start.
    const CanvasPoint on = probe.drawing.elements[0].points[0];
    dragFrames(state, AdvancedDrawingTool::select, {on.x + 5, on.y});
}
BENCHMARK(BM_MoveElementDragFrameAt2000Elements)->Unit(benchmark::kMillisecond);

}  // namespace
