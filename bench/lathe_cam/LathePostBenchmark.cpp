// Posting a 200-segment profile (steps, chamfers, arcs and grooves) with a
// thread and a stepped bore, in each dialect; the target is under 10 ms. The
// bore is drilled and bored in a solid bar, or turned from a tube's bore by
// the internal turning writer.
#include "app/lathe_cam/post/LathePostProcessor.h"

#include <benchmark/benchmark.h>

namespace {

using namespace dorvilex::lathe_cam;

ContourSegment segment(double x0, double z0, double x1, double z1)
{
    ContourSegment s;
    s.startX = x0;
    s.startZ = z0;
    s.endX = x1;
    s.endZ = z1;
    return s;
}

// 40 repeats of five segments: a cylinder, a groove (down, bottom, up) and
// a convex rounding, each 5 mm long.
LathePostInput bigPart(const char* dialect)
{
    LathePostInput in;
    in.dialect = dialect;
    in.geometry.rawDiameter = 80;
    in.geometry.rawLength = 260;
    double z = 0;
    for (int i = 0; i < 40; ++i) {
        in.geometry.elements.push_back(segment(60, z, 60, z - 1));
        in.geometry.elements.push_back(segment(60, z - 1, 54, z - 1));
        in.geometry.elements.push_back(segment(54, z - 1, 54, z - 4));
        in.geometry.elements.push_back(segment(54, z - 4, 60, z - 4));
        ContourSegment arc = segment(60, z - 4, 60, z - 5);
        arc.type = ContourSegmentType::arc;
        arc.centerX = 60;
        arc.centerZ = z - 4.5;
        arc.radius = 0.5;
        arc.clockwise = false;
        in.geometry.elements.push_back(arc);
        z -= 5;
    }
    in.threads = {{-2, -20, 60, 2, "M60x2"}};
    in.inner = {segment(40, 0, 40, -30), segment(40, -30, 30, -30), segment(30, -30, 30, -60),
                segment(30, -60, 0, -60)};
    return in;
}

// The same part from a tube with a Ø20 bore: the stepped bore's bottom is
// the step down to it.
LathePostInput bigTube(const char* dialect)
{
    LathePostInput in = bigPart(dialect);
    in.rawBore = 20;
    in.inner.back().endX = 20;
    return in;
}

void post(benchmark::State& state, const LathePostInput& input)
{
    for (auto _ : state) {
        LathePostProcessor post(input);
        auto text = post.generate();
        if (!text)
            state.SkipWithError(text.error().c_str());
        benchmark::DoNotOptimize(text);
    }
}

void postDialect(benchmark::State& state, const char* dialect) { post(state, bigPart(dialect)); }
void postTube(benchmark::State& state, const char* dialect) { post(state, bigTube(dialect)); }

BENCHMARK_CAPTURE(postDialect, fanuc, "fanuc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postDialect, haas, "haas")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postDialect, siemens, "siemens")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postDialect, heidenhain, "heidenhain")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postDialect, okuma, "okuma")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postDialect, pal, "pal")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postTube, fanuc, "fanuc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postTube, haas, "haas")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postTube, siemens, "siemens")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postTube, heidenhain, "heidenhain")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postTube, okuma, "okuma")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postTube, pal, "pal")->Unit(benchmark::kMillisecond);

}  // namespace
