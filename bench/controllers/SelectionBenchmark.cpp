// Selecting a control on a fully seeded on-disk database, and the health check
// of a warm start.
#include "app/controllers/selection/CNCProviderV2.h"
#include "bench/codes/SeededHome.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace dorvilex {
namespace {

using codes::bench::SeededHome;

std::unique_ptr<controllers::CNCProviderV2> settledProvider(codes::CodesDatabase& db)
{
    auto provider = std::make_unique<controllers::CNCProviderV2>(db);
    while (!provider->initialized() || provider->loading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return provider;
}

codes::Control controlNamed(const controllers::CNCProviderV2& provider, const std::string& name)
{
    for (const codes::Control& control : provider.controls())
        if (control.name == name)
            return control;
    return {};
}

void selectOn(benchmark::State& state, const char* brand, const char* first, const char* second)
{
    auto& home = SeededHome::instance();
    auto provider = settledProvider(*home.db);
    provider->selectBrandByName(brand);
    const codes::Control a = controlNamed(*provider, first);
    const codes::Control b = controlNamed(*provider, second);
    bool flip = false;
    for (auto _ : state) {
        provider->selectControl((flip = !flip) ? a : b);
        benchmark::DoNotOptimize(provider->codes("G").size());
    }
    state.counters["codes"] = static_cast<double>(provider->codeLists().total());
}

void BM_SelectFanucControl(benchmark::State& state)
{
    selectOn(state, "FANUC", "FANUC Series 31i-B", "FANUC Series 0i-F");
}
BENCHMARK(BM_SelectFanucControl)->Unit(benchmark::kMillisecond);

// The SINUMERIK lookup keeps its lists per control: after the first two rounds
// these selections come from its cache.
void BM_SelectSiemensControl(benchmark::State& state)
{
    selectOn(state, "SIEMENS", "SIEMENS 840D sl", "SIEMENS 828D");
}
BENCHMARK(BM_SelectSiemensControl)->Unit(benchmark::kMillisecond);

// The first selection of a SIEMENS control in a process, before anything is cached.
void BM_SelectSiemensControlFirstTime(benchmark::State& state)
{
    auto& home = SeededHome::instance();
    for (auto _ : state) {
        state.PauseTiming();
        auto provider = settledProvider(*home.db);
        provider->selectBrandByName("SIEMENS");
        const codes::Control control = controlNamed(*provider, "SIEMENS SINUMERIK ONE");
        state.ResumeTiming();
        provider->selectControl(control);
        benchmark::DoNotOptimize(provider->codes("T").size());
        state.PauseTiming();
        provider.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectSiemensControlFirstTime)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WarmStartHealthCheck(benchmark::State& state)
{
    auto& home = SeededHome::instance();
    for (auto _ : state) {
        codes::DefaultDataInitializer initializer(*home.db);
        benchmark::DoNotOptimize(initializer.healthCheck().status);
    }
}
BENCHMARK(BM_WarmStartHealthCheck)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dorvilex
