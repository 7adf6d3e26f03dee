// Dimensions rebuilt from exploded lines and texts: 5,000 linear dimensions
// (a dimension line, two extension lines and a text each) among 35,000
// loose annotation lines and 10,000 notes, about 50,000 segments in all;
// and 5,000 segments with 500 texts, half of them measured single lines.
#include "app/cad/dxf/DxfDimensionText.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace dorvilex::cad;

struct Scene {
    std::vector<DxfSegment> segments;
    std::vector<DxfAnnotationText> texts;
};

Scene explodedDrawing(int dimensions, int looseLines, int notes)
{
    Scene s;
    for (int i = 0; i < dimensions; ++i) {
        const double x = (i % 100) * 100.0;
        const double z = (i / 100) * 100.0;
        s.segments.push_back({{x, z + 10}, {x + 30, z + 10}});
        s.segments.push_back({{x, z + 10}, {x, z}});
        s.segments.push_back({{x + 30, z + 10}, {x + 30, z}});
        s.texts.push_back({{x + 15, z + 11}, i % 2 ? "30" : "30 h7"});
    }
    // Loose short lines and notes away from the dimensions, touching nothing.
    for (int i = 0; i < looseLines; ++i) {
        const double x = (i % 500) * 5.0;
        const double z = 20'000.0 + (i / 500) * 5.0;
        s.segments.push_back({{x, z}, {x + 1, z + 1}});
    }
    for (int i = 0; i < notes; ++i)
        s.texts.push_back({{(i % 100) * 50.0, 40'000.0 + (i / 100) * 50.0}, "NOTE " + std::to_string(i)});
    return s;
}

Scene measuredLines(int segments, int texts)
{
    Scene s;
    for (int i = 0; i < segments; ++i) {
        const double x = (i % 100) * 60.0;
        const double z = (i / 100) * 60.0;
        s.segments.push_back({{x, z}, {x + 10 + i % 20, z}});
    }
    for (int i = 0; i < texts; ++i) {
        // Every other text measures the line below it; the rest match none.
        const int k = i * (segments / texts);
        const double x = (k % 100) * 60.0;
        const double z = (k / 100) * 60.0;
        s.texts.push_back({{x + 5, z + 1}, std::to_string(i % 2 ? 10 + k % 20 : 200 + i)});
    }
    return s;
}

// The scene's dimensions rebuilt once an iteration; counts the rebuilt ones.
void timeRebuild(benchmark::State& state, const Scene& s)
{
    std::size_t rebuilt = 0;
    for (auto _ : state) {
        const auto out = parseDxfDimensionText(s.segments, s.texts, PlanePoint{0, 0}, {});
        rebuilt = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["rebuilt"] = static_cast<double>(rebuilt);
}

void BM_RebuildExplodedDimensions(benchmark::State& state)
{
    const Scene s = explodedDrawing(static_cast<int>(state.range(0)), 35'000, 10'000);
    timeRebuild(state, s);
    state.counters["segments"] = static_cast<double>(s.segments.size());
}
BENCHMARK(BM_RebuildExplodedDimensions)->Arg(5'000)->Unit(benchmark::kMillisecond);

void BM_RebuildMeasuredLines(benchmark::State& state)
{
    timeRebuild(state, measuredLines(static_cast<int>(state.range(0)), 500));
}
BENCHMARK(BM_RebuildMeasuredLines)->Arg(5'000)->Unit(benchmark::kMillisecond);

}  // namespace
