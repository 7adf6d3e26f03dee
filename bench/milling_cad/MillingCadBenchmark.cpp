// The milling drawing editor's hot paths on a 2,000-element plate: a full
// repaint at 1920 × 1080, a frame of marquee or move drag (the operation
// and its repaint, the way the screen paints it: a frame after the first of
// the gesture), and the A4 printout.
#include "app/milling_cad/screens/MillingCadCanvasPainter.h"
#include "app/milling_cad/screens/MillingCanvasLayers.h"
#include "app/milling_cad/screens/MillingDrawingPdf.h"
#include "app/milling_cad/screens/MillingQPainterCanvas.h"
#include "bench/GuiApp.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace dorvilex::milling_cad;

// Lines, circles, rectangles, slots and arcs on a 400 × 300 plate.
MillingCadEditor plate(int count)
{
    MillingCadEditor ed(400, 300, 20, {});
    ed.layoutView(1920, 1080);
    for (int i = 0; i < count; ++i) {
        const double x = 5.0 + (i % 50) * 7.8, y = 5.0 + (i / 50) * 7.2;
        MillingCadElement e;
        e.color = 0xFF000000;
        switch (i % 5) {
        case 0:
            e.type = ElementType::line;
            e.machineCoords = std::vector<Point>{{x, y}, {x + 5, y + 3}};
            break;
        case 1:
            e.type = ElementType::circle;
            e.machineCoords = std::vector<Point>{{x + 2, y + 2}};
            e.arcRadius = 2.0;
            break;
        case 2:
            e.type = ElementType::rectangle;
            e.machineCoords = std::vector<Point>{{x, y}, {x + 5, y + 4}};
            break;
        case 3:
            e.type = ElementType::slot;
            e.machineCoords = std::vector<Point>{{x, y + 2}, {x + 5, y + 2}};
            e.arcRadius = 1.0;
            break;
        default:
            e.type = ElementType::arc;
            e.machineCoords = std::vector<Point>{{x + 2, y + 2}, {x + 5, y + 2}, {x + 2, y + 5}};
            break;
        }
        ed.relayoutElement(e);
        ed.addElement(std::move(e));
    }
    return ed;
}

// The screen keeps its texts and stamps from frame to frame, and so do the
// frames here.
void paintFrame(const MillingCadEditor& ed, QImage& image)
{
    static MillingCanvasCache cache;
    QPainter p(&image);
    MillingQPainterCanvas canvas(p, &cache);
    MillingCadCanvasPainter(ed).paint(canvas, image.width() / image.devicePixelRatio(),
                                      image.height() / image.devicePixelRatio());
}

// A frame as the editor's canvas paints it, keeping its layers.
void screenFrame(const MillingCadEditor& ed, MillingCanvasLayers& layers, QImage& image)
{
    static MillingCanvasCache cache;
    QPainter p(&image);
    layers.paint(p, ed, image.width(), image.height(), cache);
}

void BM_Paint2000Elements(benchmark::State& state)
{
    dorvilex::bench::guiApp();
    MillingCadEditor ed = plate(2000);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        paintFrame(ed, image);
}
BENCHMARK(BM_Paint2000Elements)->Unit(benchmark::kMillisecond);

// One frame of a marquee drag: the selection recomputed, then the repaint.
void BM_MarqueeFrameOver2000(benchmark::State& state)
{
    dorvilex::bench::guiApp();
    MillingCadEditor ed = plate(2000);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    ed.tool = MillingDrawingTool::marquee;
    ed.pressPoint = Point{70, 40};
    ed.beginMarquee({70, 40});
    MillingCanvasLayers layers;
    ed.updateMarquee({300, 900});
    screenFrame(ed, layers, image);
    double x = 300;
    for (auto _ : state) {
        x = x > 1800 ? 300 : x + 17;
        ed.updateMarquee({x, 900});
        screenFrame(ed, layers, image);
    }
}
BENCHMARK(BM_MarqueeFrameOver2000)->Unit(benchmark::kMillisecond);

// One frame of dragging all 2,000 selected elements.
void BM_DragFrameOf2000(benchmark::State& state)
{
    dorvilex::bench::guiApp();
    MillingCadEditor ed = plate(2000);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 2000; ++i)
        ed.selection.insert(i);
    MillingCanvasLayers layers;
    screenFrame(ed, layers, image);
    double d = 1;
    for (auto _ : state) {
        d = -d;
        ed.moveSelection({d, d});
        screenFrame(ed, layers, image);
    }
}
BENCHMARK(BM_DragFrameOf2000)->Unit(benchmark::kMillisecond);

void BM_A4PdfOf2000ElementPlate(benchmark::State& state)
{
    dorvilex::bench::guiApp();
    MillingCadEditor ed = plate(2000);
    MillingPrintInput in;
    in.width = 400;
    in.height = 300;
    in.depth = 20;
    in.titleBlock.titolo = "Piastra Ø40 ±0.05";
    for (auto _ : state) {
        // The capture at pixel ratio 2, as the print command makes it.
        QImage canvas(1920 * 2, 1080 * 2, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(2);
        paintFrame(ed, canvas);
        in.canvas = canvas;
        benchmark::DoNotOptimize(buildMillingDrawingPdf(in));
    }
}
BENCHMARK(BM_A4PdfOf2000ElementPlate)->Unit(benchmark::kMillisecond);

}  // namespace
