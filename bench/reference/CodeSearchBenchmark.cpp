// The global code search on a fully seeded on-disk database: the index build of
// the first search, and one keystroke's search over the whole index.
#include "app/reference/codes/CodeSearch.h"
#include "bench/codes/SeededHome.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace dorvilex {
namespace {

using codes::bench::SeededHome;
using reference::GlobalCodeSearch;

void BM_FirstSearchBuildsTheIndex(benchmark::State& state)
{
    auto& home = SeededHome::instance();
    std::size_t entries = 0;
    for (auto _ : state) {
        GlobalCodeSearch search(*home.db);
        auto hits = search.search(QStringLiteral("g01"), "en", home.brands, std::nullopt);
        entries = search.index(home.brands).entries().size();
        benchmark::DoNotOptimize(hits.size());
    }
    state.counters["codes"] = static_cast<double>(entries);
}
BENCHMARK(BM_FirstSearchBuildsTheIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

void keystroke(benchmark::State& state, const char* query, const char* language)
{
    auto& home = SeededHome::instance();
    static GlobalCodeSearch search(*home.db);
    search.index(home.brands);
    const QString q = QString::fromUtf8(query);
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = search.search(q, language, home.brands, std::nullopt).size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["codes"] = static_cast<double>(search.index(home.brands).entries().size());
}

void BM_Keystroke0(benchmark::State& state) { keystroke(state, "0", "en"); }
void BM_KeystrokeG(benchmark::State& state) { keystroke(state, "g", "en"); }
void BM_KeystrokeG01(benchmark::State& state) { keystroke(state, "g01", "en"); }
void BM_KeystrokeSpindle(benchmark::State& state) { keystroke(state, "spindle", "en"); }
void BM_KeystrokeCyrillic(benchmark::State& state) { keystroke(state, "шпиндель", "ru"); }
BENCHMARK(BM_Keystroke0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeG01)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeSpindle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeCyrillic)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dorvilex
