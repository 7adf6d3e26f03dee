// Posting a 100-layer milling program (50 contours with arcs and G41, 45
// pockets in rings, 500 holes in five drilling cycles, each layer in
// passes of 2 mm) for every control; the target is under 50 ms each.
#include "app/milling_cam/post/CamPostProcessor.h"

#include "app/core/base/NumberText.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace dorvilex::milling_cam;

std::string mm(double v) { return dorvilex::core::formatFixed(v, 3); }

void line(std::string& out, const std::string& text)
{
    out += text;
    out += '\n';
}

// The program as the layer emitter writes it: info block, header, the
// contour, pocket and drilling sections, footer.
std::string bigProgram()
{
    std::string p;
    for (const char* l : {"O0001", "( BENCH )", "( STOCK: 1000.0 x 1000.0 x 10.0 mm )", "%", "G91 G28 Z0.",
                          "G91 G28 X0. Y0.", "G90 G40 G49 G80", "G54", "T01 M06",
                          "G43 H01 ( CORREZIONE LUNGHEZZA )", "S3000 M03", "G00 Z10.000", "( F=500 )", ""})
        line(p, l);
    line(p, "( === CONTOURING === )");
    for (int layer = 0; layer < 50; ++layer) {
        const double x0 = 20.0 + (layer % 10) * 95.0, y0 = 20.0 + (layer / 10) * 95.0;
        line(p, "( LAYER: C" + std::to_string(layer) + " - G41 )");
        for (int pass = 1; pass <= 5; ++pass) {
            const std::string z = mm(-2.0 * pass);
            line(p, "( PASS " + std::to_string(pass) + " - Z" + z + " )");
            line(p, "G00 X" + mm(x0 - 10) + " Y" + mm(y0 + 20));
            line(p, "G00 Z2.000");
            line(p, "G01 Z" + z + " F150");
            line(p, "G41 D01");
            line(p, "G01 X" + mm(x0) + " Y" + mm(y0 + 20) + " F500");
            line(p, "G01 X" + mm(x0) + " Y" + mm(y0 + 40) + " F500");
            line(p, "G02 X" + mm(x0 + 10) + " Y" + mm(y0 + 50) + " I10.000 J0.000 F500");
            line(p, "G01 X" + mm(x0 + 50) + " Y" + mm(y0 + 50) + " F500");
            line(p, "G02 X" + mm(x0 + 60) + " Y" + mm(y0 + 40) + " R10.000 F500");
            line(p, "G01 X" + mm(x0 + 60) + " Y" + mm(y0 + 10) + " F500");
            line(p, "G02 X" + mm(x0 + 50) + " Y" + mm(y0) + " I-10.000 J0.000 F500");
            line(p, "G01 X" + mm(x0 + 10) + " Y" + mm(y0) + " F500");
            line(p, "G02 X" + mm(x0) + " Y" + mm(y0 + 10) + " R10.000 F500");
            line(p, "G01 X" + mm(x0) + " Y" + mm(y0 + 20) + " F500");
            line(p, "G40");
            line(p, "G01 X" + mm(x0 - 10) + " Y" + mm(y0 + 20) + " F500");
            line(p, "G00 Z10.000");
        }
        line(p, "");
    }
    line(p, "");
    line(p, "( === POCKETS === )");
    for (int layer = 0; layer < 45; ++layer) {
        const double cx = 50.0 + (layer % 9) * 100.0, cy = 560.0 + (layer / 9) * 80.0;
        line(p, "( POCKET: P" + std::to_string(layer) + " )");
        for (int pass = 1; pass <= 5; ++pass) {
            const std::string z = mm(-2.0 * pass);
            line(p, "( POCKET PASS " + std::to_string(pass) + " - Z" + z + " )");
            line(p, "G00 X" + mm(cx) + " Y" + mm(cy));
            line(p, "G00 Z2.000");
            line(p, "G01 Z" + z + " F150");
            for (int ring = 1; ring <= 6; ++ring) {
                const double a = 5.0 * ring, b = 3.0 * ring;
                line(p, "G01 X" + mm(cx + a) + " Y" + mm(cy - b) + " F500");
                line(p, "G01 X" + mm(cx + a) + " Y" + mm(cy + b) + " F500");
                line(p, "G01 X" + mm(cx - a) + " Y" + mm(cy + b) + " F500");
                line(p, "G01 X" + mm(cx - a) + " Y" + mm(cy - b) + " F500");
                line(p, "G01 X" + mm(cx + a) + " Y" + mm(cy - b) + " F500");
            }
            line(p, "G00 Z10.000");
        }
        line(p, "");
    }
    line(p, "");
    line(p, "( === DRILLING === )");
    for (int layer = 0; layer < 5; ++layer) {
        for (int hole = 0; hole < 100; ++hole) {
            const double a = hole * 2.0 * 3.141592653589793 / 100.0;
            const double x = 200.0 * (layer + 1) + 60.0 * std::cos(a), y = 950.0 + 30.0 * std::sin(a);
            std::string xy = "X" + mm(x) + " Y" + mm(y);
            if (hole == 0)
                line(p, "G98 G81 " + xy + " Z-11.000 R2.000 F150 ( DRILLING )");
            else
                line(p, xy + " ( H" + std::to_string(hole) + " )");
        }
        line(p, "G80");
        line(p, "G00 Z10.000");
    }
    line(p, "");
    line(p, "");
    for (const char* l : {"G00 Z10.000 M05", "G91 G28 Z0. M09", "G91 G28 X0. Y0.", "G90", "M30", "%"})
        line(p, l);
    return p;
}

void postBigProgram(benchmark::State& state, PostDialectId dialect)
{
    const std::string program = bigProgram();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto posted = postMillingProgram(program, dialect);
        if (!posted.ok()) {
            state.SkipWithError(posted.error().c_str());
            return;
        }
        bytes = posted.value().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["lines_in"] = static_cast<double>(std::count(program.begin(), program.end(), '\n'));
    state.counters["bytes_out"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK_CAPTURE(postBigProgram, fanuc, PostDialectId::fanuc)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postBigProgram, haas, PostDialectId::haas)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postBigProgram, mitsubishi, PostDialectId::mitsubishi)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postBigProgram, dmgMori, PostDialectId::dmgMori)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postBigProgram, mazak, PostDialectId::mazak)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postBigProgram, siemens, PostDialectId::siemens)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postBigProgram, heidenhain, PostDialectId::heidenhain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postBigProgram, okuma, PostDialectId::okuma)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(postBigProgram, pal, PostDialectId::pal)->Unit(benchmark::kMillisecond);
