// The program of a busy plate: 50 contours (rectangles, slots, circles and
// arcs, compensated), 25 pockets each round an island and 500 holes, three
// passes deep. The generation dialog runs it on the UI thread.
#include "app/milling_cam/emit/MillingGcodeEmitter.h"

#include <benchmark/benchmark.h>

namespace {

using namespace dorvilex;
using milling_cad::LayerType;
using milling_cad::MillingCamLayer;
using milling_cad::MillingOperation;

MillingCamLayer layer(LayerType type, std::vector<cnc::PlanePoint> mc, MillingOperation op)
{
    static int counter = 0;
    MillingCamLayer l;
    l.id = std::to_string(++counter);
    l.name = "L" + l.id;
    l.type = type;
    l.mc = std::move(mc);
    l.operation = op;
    l.depthZ = -6;
    return l;
}

milling_cad::MillingCamProject busyPlate()
{
    milling_cad::MillingCamProject p;
    p.name = "BENCH";
    p.workpieceWidth = 1000;
    p.workpieceHeight = 800;
    p.workpieceDepth = 20;
    for (int i = 0; i < 50; ++i) {
        const double x = 20 + (i % 10) * 95.0;
        const double y = 20 + (i / 10) * 70.0;
        switch (i % 4) {
        case 0:
            p.layers.push_back(
                layer(LayerType::rectangle, {{x, y}, {x + 60, y + 40}}, MillingOperation::contour));
            break;
        case 1: {
            MillingCamLayer slot
                = layer(LayerType::slot, {{x + 15, y + 20}, {x + 55, y + 20}}, MillingOperation::contour);
            slot.arcRadius = 12;
            p.layers.push_back(slot);
            break;
        }
        case 2: {
            MillingCamLayer circle = layer(LayerType::circle, {{x + 30, y + 25}}, MillingOperation::contour);
            circle.arcRadius = 20;
            p.layers.push_back(circle);
            break;
        }
        default: {
            MillingCamLayer arc = layer(LayerType::arc, {{x + 30, y + 10}, {x + 60, y + 10}, {x, y + 10}},
                                        MillingOperation::contour);
            arc.arcRadius = 30;
            arc.arcClockwise = true;
            p.layers.push_back(arc);
            break;
        }
        }
    }
    for (int i = 0; i < 25; ++i) {
        const double x = 20 + (i % 5) * 190.0;
        const double y = 380 + (i / 5) * 80.0;
        p.layers.push_back(layer(LayerType::rectangle, {{x, y}, {x + 80, y + 60}}, MillingOperation::pocket));
        p.layers.push_back(
            layer(LayerType::rectangle, {{x + 30, y + 20}, {x + 50, y + 40}}, MillingOperation::pocket));
    }
    for (int i = 0; i < 500; ++i) {
        MillingCamLayer hole = layer(LayerType::circle, {{110 + (i % 50) * 18.0, 770 - (i / 50) * 3.0}},
                                     MillingOperation::drill);
        hole.arcRadius = 2;
        p.layers.push_back(hole);
    }
    return p;
}

void BM_EmitBusyPlate(benchmark::State& state)
{
    const milling_cad::MillingCamProject project = busyPlate();
    milling_cam::MillingGcodeSettings settings;
    settings.programName = "BENCH";
    const milling_cam::MillingGcodeEmitter emitter(project, settings, QDate(2026, 3, 5), true);
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto program = emitter.generate();
        if (!program) {
            state.SkipWithError(program.error().message().c_str());
            return;
        }
        bytes = program->size();
        benchmark::DoNotOptimize(program);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EmitBusyPlate)->Unit(benchmark::kMillisecond);

}  // namespace
