// A 518,000-facet binary STL read from its bytes (the target is under 0.3 s),
// and its ASCII form for comparison; a 1,000,000-facet one read once with the
// process's peak resident memory (the target is under 200 MB, the file's own
// 50 MB included).
#include "app/printer/mesh/MeshImport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <sys/resource.h>

namespace {

using namespace dorvilex::printer;

constexpr std::uint32_t kFacets = 518'000;

std::string binaryStl(std::uint32_t facets)
{
    std::string out(84 + 50 * static_cast<std::size_t>(facets), '\0');
    std::memcpy(out.data(), "benchmark", 9);
    std::memcpy(out.data() + 80, &facets, 4);  // little-endian host
    for (std::uint32_t i = 0; i < facets; ++i) {
        char* p = out.data() + 84 + 50 * static_cast<std::size_t>(i) + 12;
        for (int k = 0; k < 9; ++k) {
            const float c = static_cast<float>(i % 1000) * 0.1f + static_cast<float>(k);
            std::memcpy(p + 4 * k, &c, 4);
        }
    }
    return out;
}

double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// First of the file's benchmarks, so no earlier one has raised the peak.
void BM_BinaryStlMillionPeakMemory(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string bytes = binaryStl(1'000'000);
        const Mesh mesh = parseMeshFile("million.stl", bytes);
        benchmark::DoNotOptimize(mesh.data());
        state.counters["peak_rss_MB"] = peakResidentMb();
    }
}
BENCHMARK(BM_BinaryStlMillionPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BinaryStl518k(benchmark::State& state)
{
    const std::string bytes = binaryStl(kFacets);
    for (auto _ : state)
        benchmark::DoNotOptimize(readStlMesh(bytes));
    state.SetItemsProcessed(state.iterations() * kFacets);
}
BENCHMARK(BM_BinaryStl518k)->Unit(benchmark::kMillisecond);

void BM_AsciiStl50k(benchmark::State& state)
{
    std::string text = "solid bench\n";
    for (int i = 0; i < 50'000; ++i)
        text += "facet normal 0 0 1\n outer loop\n  vertex 1.5 2.25 3\n  vertex 4 5.125 6\n  vertex 7 8 9.5\n"
                " endloop\nendfacet\n";
    text += "endsolid bench\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(readStlMesh(text));
    state.SetItemsProcessed(state.iterations() * 50'000);
}
BENCHMARK(BM_AsciiStl50k)->Unit(benchmark::kMillisecond);

}  // namespace
