// The photo analysis on a synthetic 4000 × 3000 drawing: a white sheet with
// a border, a turned shaft's outline and a hatch of thin lines, and an
// adversarial case for the hysteresis (a weak serpentine fed from one strong
// end); and a DXF profile of a million lines.
#include "app/lathe_wizard/wizard/DxfProfile.h"
#include "app/lathe_wizard/wizard/ImageAnalysis.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace dorvilex::lathe_wizard;

constexpr int kW = 4000;
constexpr int kH = 3000;

void ink(std::vector<std::uint8_t>& img, int x, int y)
{
    if (x < 0 || y < 0 || x >= kW || y >= kH)
        return;
    std::uint8_t* p = &img[(static_cast<std::size_t>(y) * kW + x) * 4];
    p[0] = p[1] = p[2] = 20;
}

void segment(std::vector<std::uint8_t>& img, int x1, int y1, int x2, int y2, int thick)
{
    const int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= n; ++i) {
        const int x = x1 + (x2 - x1) * i / std::max(n, 1), y = y1 + (y2 - y1) * i / std::max(n, 1);
        for (int d = 0; d < thick; ++d)
            ink(img, x + (std::abs(y2 - y1) > std::abs(x2 - x1) ? d : 0),
                y + (std::abs(y2 - y1) > std::abs(x2 - x1) ? 0 : d));
    }
}

std::vector<std::uint8_t> drawing()
{
    std::vector<std::uint8_t> img(static_cast<std::size_t>(kW) * kH * 4, 250);
    segment(img, 100, 100, 3900, 100, 4);
    segment(img, 100, 2900, 3900, 2900, 4);
    segment(img, 100, 100, 100, 2900, 4);
    segment(img, 3900, 100, 3900, 2900, 4);
    // The shaft: steps of a turned part above and below its axis.
    const int steps[][2] = {{600, 500}, {1400, 700}, {2200, 600}, {3000, 800}, {3400, 400}};
    int x = 500;
    for (const auto& s : steps) {
        segment(img, x, 1500 - s[1], s[0] + x - 500 + 400, 1500 - s[1], 3);
        segment(img, x, 1500 + s[1], s[0] + x - 500 + 400, 1500 + s[1], 3);
        x = std::min(3800, s[0] + 400);
    }
    segment(img, 300, 1500, 3700, 1500, 2);
    for (int k = 0; k < 40; ++k)
        segment(img, 2000 + 20 * k, 2300, 2300 + 20 * k, 2700, 2);
    return img;
}

void BM_AnalyseDrawing4000x3000(benchmark::State& state)
{
    const std::vector<std::uint8_t> img = drawing();
    for (auto _ : state) {
        ImageAnalysisResult r = analyseDrawingImage(img.data(), kW, kH);
        benchmark::DoNotOptimize(r.lines.data());
    }
}
BENCHMARK(BM_AnalyseDrawing4000x3000)->Unit(benchmark::kMillisecond);

// Half the map's pixels weak, in one serpentine reached from a single strong
// pixel at its far end: passes in row order would need one per turn (1500),
// the queue visits each pixel once.
void BM_HysteresisSerpentine(benchmark::State& state)
{
    std::vector<std::uint8_t> map(static_cast<std::size_t>(kW) * kH, 0);
    for (int y = 1; y + 1 < kH; y += 2) {
        for (int x = 1; x + 1 < kW; ++x)
            map[static_cast<std::size_t>(y) * kW + x] = 128;
        const int link = ((y / 2) % 2 == 0) ? kW - 2 : 1;
        if (y + 1 < kH - 1)
            map[static_cast<std::size_t>(y + 1) * kW + link] = 128;
    }
    map[static_cast<std::size_t>(kH - 3) * kW + 1] = 255;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::uint8_t> work = map;
        state.ResumeTiming();
        traceHysteresis(work, kW, kH);
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_HysteresisSerpentine)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A profile of a million LINE entities (a fine zig-zag of a turned part, in
// the form a CAD program writes) read and converted to segments.
void BM_DxfProfileMillionLines(benchmark::State& state)
{
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    text.reserve(80'000'000);
    for (int i = 0; i < 1'000'000; ++i) {
        const std::string x1 = std::to_string(-0.001 * i), x2 = std::to_string(-0.001 * (i + 1));
        const std::string y1 = std::to_string(10 + (i % 2)), y2 = std::to_string(10 + ((i + 1) % 2));
        text += "0\nLINE\n8\nPROFILE\n10\n" + x1 + "\n20\n" + y1 + "\n11\n" + x2 + "\n21\n" + y2 + "\n";
    }
    text += "0\nENDSEC\n0\nEOF\n";
    for (auto _ : state) {
        DxfImportResult r = parseDxfProfile(text);
        benchmark::DoNotOptimize(r.segments.data());
        if (r.segments.size() != 1'000'000u)
            state.SkipWithError("not every line became a segment");
    }
}
BENCHMARK(BM_DxfProfileMillionLines)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
