// The DXF reader on a large drawing of other programs' shape (about 200
// bytes per entity: handles, layers, colours, Z values; 28 MB for 140,000
// entities), and the writer on a drawing of mixed records.
#include "app/cad/dxf/DxfReader.h"
#include "app/cad/dxf/DxfWriter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace dorvilex;

std::string largeDrawing(int entities)
{
    std::string out = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    out.reserve(static_cast<std::size_t>(entities) * 210);
    for (int i = 0; i < entities; ++i) {
        const std::string x = std::to_string(i % 1000) + ".123456";
        const std::string y = std::to_string(i / 1000) + ".654321";
        const std::string common
            = "5\n" + std::to_string(1000 + i)
              + "\n330\n1F\n100\nAcDbEntity\n8\nPROFILO\n6\nBYLAYER\n62\n7\n370\n-1\n48\n1.0\n"
                "420\n16777215\n67\n0\n410\nModel\n39\n0.0\n440\n33554687\n";
        switch (i % 4) {
        case 0:
            out += "0\nLINE\n" + common + "100\nAcDbLine\n10\n" + x + "\n20\n" + y + "\n30\n0.0\n11\n" + y
                   + "\n21\n" + x + "\n31\n0.0\n";
            break;
        case 1:
            out += "0\nARC\n" + common + "100\nAcDbCircle\n10\n" + x + "\n20\n" + y
                   + "\n30\n0.0\n40\n2.5\n50\n30.0\n51\n" + "300.0\n";
            break;
        case 2:
            out += "0\nCIRCLE\n" + common + "100\nAcDbCircle\n10\n" + x + "\n20\n" + y
                   + "\n30\n0.0\n40\n1.25\n";
            break;
        default:
            out += "0\nLWPOLYLINE\n" + common + "100\nAcDbPolyline\n90\n3\n70\n1\n10\n" + x + "\n20\n" + y
                   + "\n42\n0.5\n10\n" + y + "\n20\n" + x + "\n10\n1.5\n20\n2.5\n";
            break;
        }
    }
    return out + "0\nENDSEC\n0\nEOF\n";
}

void BM_ReadLargeDrawing(benchmark::State& state)
{
    const std::string text = largeDrawing(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const cad::DxfReadResult r = cad::parseDxf(text);
        benchmark::DoNotOptimize(r.drawing->records.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations())
                            * static_cast<std::int64_t>(text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ReadLargeDrawing)->Arg(140'000)->Unit(benchmark::kMillisecond);

using Json = nlohmann::ordered_json;

Json pt(double x, double z) { return Json{{"x", x}, {"z", z}}; }

// One record of the `i`th kind at `x`.
using Record = Json (*)(int i, double x);

// The writer on `state.range(0)` records, one of each kind of `kinds` in
// turn, each half a millimetre right of the one before.
void timeWrite(benchmark::State& state, const std::vector<Record>& kinds)
{
    Json drawing = Json::array();
    for (int i = 0; i < state.range(0); ++i)
        drawing.push_back(kinds[static_cast<std::size_t>(i) % kinds.size()](i, i * 0.5));
    for (auto _ : state) {
        const cad::DxfWriteResult r = cad::writeDxfR12(drawing);
        benchmark::DoNotOptimize(r.bytes->data());
    }
}

void BM_WriteMixedDrawing(benchmark::State& state)
{
    timeWrite(
        state,
        {
            [](int, double x) {
                return Json{{"type", "line"}, {"pts", {pt(x, 10), pt(x + 3, 12)}}};
            },
            [](int, double x) {
                return Json{{"type", "arc"}, {"pts", {pt(x, 10), pt(x + 1, 11), pt(x + 2, 10)}}};
            },
            [](int, double x) {
                return Json{{"type", "circle"}, {"pts", {pt(x, 0), pt(x + 2, 0)}}};
            },
            [](int, double x) {
                return Json{{"type", "dim_linear"}, {"pts", {pt(x, 10), pt(x + 30, 10), pt(x + 15, 20)}}};
            },
            [](int, double x) {
                return Json{{"type", "dim_diam"}, {"pts", {pt(x, 12.5), pt(x, 20)}}};
            },
        });
}
BENCHMARK(BM_WriteMixedDrawing)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The features and symbols, each drawn as several lines, arcs and texts.
void BM_WriteFeaturesAndSymbols(benchmark::State& state)
{
    timeWrite(
        state,
        {
            [](int, double x) {
                return Json{{"type", "hole"}, {"pts", {pt(x, 0)}}, {"hole", {{"d", 10}, {"depth", 20}}}};
            },
            [](int, double x) {
                return Json{{"type", "rhole"},
                            {"pts", {pt(x, 20), pt(x, 28)}},
                            {"rhole", {{"d", 6}, {"depth", 4}, {"count", 4}, {"angles", {0, 180}}}}};
            },
            [](int, double x) {
                return Json{{"type", "rslot"},
                            {"pts", {pt(x, 20), pt(x + 5, 20), pt(x, 28)}},
                            {"rslot", {{"w", 6}, {"depth", 3}}}};
            },
            [](int, double x) {
                return Json{{"type", "thread"},
                            {"pts", {pt(x, 20), pt(x + 15, 20)}},
                            {"thread", {{"pitch", 2.5}, {"cls", "6g"}}}};
            },
            [](int, double x) {
                return Json{{"type", "text"}, {"pts", {pt(x, 35)}}, {"text", "NOTE\nSECOND"}};
            },
            [](int i, double x) {
                return Json{
                    {"type", "balloon"}, {"pts", {pt(x, 20), pt(x, 30)}}, {"n", i}, {"kind", "critical"}};
            },
            [](int, double x) {
                return Json{{"type", "gdt"},     {"pts", {pt(x, 20), pt(x, 30)}},
                            {"sym", "position"}, {"dia", true},
                            {"val", 0.05},       {"datum", "A B"}};
            },
            [](int, double x) {
                return Json{
                    {"type", "rough"}, {"pts", {pt(x, 20), pt(x, 24)}}, {"kind", "removal"}, {"ra", 1.6}};
            },
            [](int, double x) {
                return Json{{"type", "datum"}, {"pts", {pt(x, 10), pt(x + 6, 10)}}, {"letter", "B"}};
            },
            [](int, double x) {
                return Json{{"type", "section"}, {"pts", {pt(x, -25), pt(x, 25), pt(x + 5, 0)}}};
            },
        });
}
BENCHMARK(BM_WriteFeaturesAndSymbols)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
