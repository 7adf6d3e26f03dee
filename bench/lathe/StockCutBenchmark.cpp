// The stock cuts inside the 20 ms animation tick: roughing passes (with the
// swept nose outline and with a declared insert), grooving plunges with the
// section outline, drilling and boring on the axis, and live-tool holes
// and slots with the outline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "app/core/base/Log.h"
#include "app/lathe/stock/DrillCuts.h"
#include "app/lathe/stock/FeatureRecords.h"
#include "app/lathe/stock/InsertGeometry.h"
#include "app/lathe/stock/SectionOutline.h"
#include "app/lathe/stock/StockFeatures.h"
#include "app/lathe/stock/ToolBehaviors.h"

namespace {

using namespace dorvilex;
using namespace dorvilex::lathe;

LatheTool tipTool(ToolType type)
{
    LatheTool t;
    t.type = type;
    t.baseGeometryX = 0;
    t.baseGeometryZ = 0;
    return t;
}

// The behaviours with no hooks and no work offset, the log kept quiet.
struct Cutting {
    core::ScopedLogSink quiet{[](std::string_view) {}};
    stock::ToolBehaviorSet set;
    const stock::StockHooks hooks;
    const WorkOffset wo;
};

// One tick: the feed of 0.25 mm/rev at 1000 rpm over 20 ms moves the tool
// 0.083 mm; the runner hands each tick's move to the cut, so a pass of
// 200 mm is some 2400 ticks. Measured here: one tick's cut, every tick of
// 30 passes of 2 mm on a 60 x 200 bar, with the p99 reported.
void roughingTicks(benchmark::State& bench, const LatheTool& tool, const stock::ToolModels* models)
{
    const Cutting cutting;
    const stock::ToolBehavior& turning = *cutting.set.byName("turning");
    std::vector<double> ticks;
    std::size_t points = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        WorkpieceGeometry g = WorkpieceGeometry::cylinder(30, 0, 200);
        g.workZeroFrame = true;
        g.outerProfile.reserve(1 << 16);
        ticks.clear();
        bench.ResumeTiming();
        for (int pass = 0; pass < 30; ++pass) {
            const double r = 30.0 - 0.98 * (pass + 1);  // 2 mm off the diameter each pass
            const double step = 0.25 * 1000.0 / 60.0 * 0.02;
            for (double z = 201; z > 1; z -= step) {
                const auto t0 = std::chrono::steady_clock::now();
                stock::CutContext ctx{g, tool, cutting.wo, cutting.hooks};
                ctx.models = models;
                turning.cut({r, 0, -(z - step)}, {r, 0, -z}, ctx);
                ticks.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            }
        }
        points = g.outerProfile.size();
    }
    // The first tick builds the section cache; the rest is the steady cut.
    bench.counters["first_tick_us"] = ticks.front();
    std::sort(ticks.begin() + 1, ticks.end());
    bench.counters["p99_us_per_tick"] = ticks[1 + static_cast<std::size_t>((ticks.size() - 1) * 0.99)];
    bench.counters["max_us_per_tick"] = ticks.back();
    bench.counters["ticks"] = static_cast<double>(ticks.size());
    bench.counters["profile_points"] = static_cast<double>(points);
}

// The swept nose outline of a plain tip.
void BM_RoughingTick(benchmark::State& bench) { roughingTicks(bench, tipTool(ToolType::turning), nullptr); }
BENCHMARK(BM_RoughingTick)->Unit(benchmark::kMillisecond)->Iterations(3);

// 50 plunges of a 3 mm blade under a shoulder, then the outline the screen
// asks for; the time is per outline.
void BM_GroovingOutline(benchmark::State& bench)
{
    const Cutting cutting;
    LatheTool blade = tipTool(ToolType::grooving);
    blade.inscribedDiameter = 3;
    blade.cuttingLength = 12;
    WorkpieceGeometry g = WorkpieceGeometry::cylinder(30, 0, 200);
    g.workZeroFrame = true;
    // A shoulder: 25 mm radius up to z 190, the bar beyond.
    for (auto& p : g.outerProfile)
        if (p.z < 190)
            p.r = 25;
    const stock::ToolBehavior& grooving = *cutting.set.byName("grooving");
    for (int k = 0; k < 50; ++k) {
        const double z = 5 + k * 3.6;
        grooving.cut({20, 0, -z}, {26, 0, -z}, {g, blade, cutting.wo, cutting.hooks});
    }
    std::size_t n = 0;
    for (auto _ : bench) {
        g.version += 1;  // as after the next cut: the outline re-synchronises
        const auto outline = stock::simplifyClosedContour(stock::buildSectionOutline(g));
        n = outline.size();
        benchmark::DoNotOptimize(outline.data());
    }
    bench.counters["outline_points"] = static_cast<double>(n);
}
BENCHMARK(BM_GroovingOutline)->Unit(benchmark::kMicrosecond);

// A 20 mm drill 150 mm deep in 0.5 mm ticks, then a boring bar opening the
// bore to 15 mm radius, on a 200 mm stock (401 stations).
void BM_DrillAndBore(benchmark::State& bench)
{
    const Cutting cutting;
    LatheTool drill = tipTool(ToolType::drilling);
    drill.drillDiameter = 20;
    drill.tipAngle = 118;
    LatheTool bar = tipTool(ToolType::boring);
    bar.insertShape = InsertShape::C;
    bar.noseRadius = 0.4;
    for (auto _ : bench) {
        WorkpieceGeometry g = WorkpieceGeometry::cylinder(30, 0, 200);
        g.workZeroFrame = true;
        for (double z = 200; z > 50; z -= 0.5)
            cutting.set.byName("drilling")
                ->cut({0, 0, -(z - 0.5)}, {0, 0, -z}, {g, drill, cutting.wo, cutting.hooks});
        for (double z = 201; z > 60; z -= 0.5)
            cutting.set.byName("boring")->cut({15, 0, -(z - 0.5)}, {15, 0, -z},
                                              {g, bar, cutting.wo, cutting.hooks});
        benchmark::DoNotOptimize(g.version);
    }
}
BENCHMARK(BM_DrillAndBore)->Unit(benchmark::kMillisecond);

// The roughing passes of BM_RoughingTick with a CNMG insert whose holder
// the catalogue declares (flanks 5 and 85 degrees): the declared outline is
// stamped into the profile at every sample of each tick's move.
void BM_RoughingTickDeclared(benchmark::State& bench)
{
    LatheTool tool = tipTool(ToolType::turning);
    tool.insertShape = InsertShape::C;
    tool.noseRadius = 0.8;
    tool.inscribedDiameter = 12.7;
    tool.holderType = HolderType::esternoRadiale;
    tool.glbToolId = "PCLNR2525M12";
    stock::ToolModels models;
    models.holderCatalog[tool.glbToolId] = {.angleA1 = 85, .angleA2 = 5, .angleA3 = 0};
    roughingTicks(bench, tool, &models);
}
BENCHMARK(BM_RoughingTickDeclared)->Unit(benchmark::kMillisecond)->Iterations(3);

// A bar with the spindle stopped: 36 radial holes by a live Ø6 drill (three
// rings of twelve, drilled in and back out in 0.5 mm samples) and 12 face
// slots by a Ø6 end mill, then the outline and the feature records the
// screen draws. The hooks write the records as the lathe's do.
void BM_HolesAndSlotsThenOutline(benchmark::State& bench)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    stock::ToolBehaviorSet set;
    const WorkOffset wo;
    WorkpieceGeometry* target = nullptr;
    double cAngle = 0.0;
    stock::StockHooks hooks;
    hooks.onRadialHole = [&](const stock::HoleCut& h) {
        stock::addRadialHole(*target, cAngle, h.depth, h.diameter, h.surfaceRadius, h.tipAngle, h.z, h.pitch,
                             h.centreDrill, h.needsPilot);
    };
    hooks.onFaceSlot = [&](double x, double y, double w, double d, double tip) {
        stock::extendFaceSlot(*target, d, tip, w, x, y);
    };
    hooks.onFeatureFlush = [&] { stock::flushFeatureVersions(*target); };
    LatheTool drill = tipTool(ToolType::drilling);
    drill.holderType = HolderType::mandrinetto;
    drill.drillDiameter = 6;
    drill.tipAngle = 118;
    LatheTool mill = tipTool(ToolType::milling);
    mill.holderType = HolderType::frontaleEsterno;
    mill.millingDiameter = 6;
    mill.cuttingLength = 12;
    const stock::ToolBehavior& drilling = *set.byName("drilling");
    const stock::ToolBehavior& milling = *set.byName("milling");
    double outlineUs = 0.0;
    std::size_t holes = 0;
    std::size_t slots = 0;
    for (auto _ : bench) {
        WorkpieceGeometry g = WorkpieceGeometry::cylinder(30, 0, 200);
        g.workZeroFrame = true;
        target = &g;
        for (int k = 0; k < 36; ++k) {
            cAngle = (k % 12) * 30.0;
            const double z = 40.0 + (k / 12) * 30.0;
            drilling.cut({22, 0, -z}, {32, 0, -z}, {g, drill, wo, hooks});
            drilling.cut({32, 0, -z}, {22, 0, -z}, {g, drill, wo, hooks});
        }
        cAngle = 0.0;
        for (int k = 0; k < 12; ++k) {
            const double a = k * 30.0 * 3.14159265358979 / 180.0;
            const double c = std::cos(a);
            const double s = std::sin(a);
            milling.cut({8 * c, 8 * s, -198}, {8 * c, 8 * s, -201}, {g, mill, wo, hooks});
            milling.cut({20 * c, 20 * s, -198}, {8 * c, 8 * s, -198}, {g, mill, wo, hooks});
            milling.cut({20 * c, 20 * s, -201}, {20 * c, 20 * s, -198}, {g, mill, wo, hooks});
        }
        const auto t0 = std::chrono::steady_clock::now();
        const auto outline = stock::simplifyClosedContour(stock::buildSectionOutline(g));
        const std::string records = stock::featuresJson(g).dump();
        outlineUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(outline.data());
        benchmark::DoNotOptimize(records.data());
        holes = g.radialHoles.size();
        slots = g.faceSlots.size();
    }
    bench.counters["radial_holes"] = static_cast<double>(holes);
    bench.counters["face_slots"] = static_cast<double>(slots);
    bench.counters["outline_and_records_us"] = outlineUs;
}
BENCHMARK(BM_HolesAndSlotsThenOutline)->Unit(benchmark::kMillisecond);

}  // namespace
