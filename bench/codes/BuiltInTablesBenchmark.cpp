// The built-in tables on an empty on-disk database, and a SINUMERIK control's
// codes read through its alias lookup.
#include "app/codes/brand_tables/BrandTables.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/SinumerikCodes.h"
#include "app/core/base/Log.h"
#include "bench/codes/StartUp.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace dorvilex::codes {
namespace {

// Health check and SMART run, as the splash does at a first start, with every
// brand's real tables.
void BM_FirstStartBuiltInTables(benchmark::State& state)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    brand::registerBrandSeedTables();
    bench::timeFirstStarts(state);
}
BENCHMARK(BM_FirstStartBuiltInTables)->Unit(benchmark::kMillisecond)->Iterations(5);

// Selecting "SINUMERIK 840D sl" on a seeded database: the eight code types read
// through a fresh (cold) lookup, as the first selection after a start does.
void BM_SinumerikControlSelection(benchmark::State& state)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    brand::registerBrandSeedTables();
    QTemporaryDir dir;
    CodesDatabase db(dir.filePath("dorvilex.db"));
    {
        SinumerikCodes seeding(db);
        if (!seeding.seedSiemensCodes().ok())
            state.SkipWithError("seeding failed");
    }
    std::size_t read = 0;
    for (auto _ : state) {
        SinumerikCodes lookup(db);
        read = 0;
        for (const char* type : {"G", "M", "T", "S", "F", "H", "D", "CYCLE"})
            read += lookup.getCodesByTypeAndControl(type, "SINUMERIK 840D sl")->size();
        benchmark::DoNotOptimize(read);
    }
    state.counters["codes"] = static_cast<double>(read);
}
BENCHMARK(BM_SinumerikControlSelection)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dorvilex::codes
