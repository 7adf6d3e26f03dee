// Seeding an empty on-disk codes database: the first start of the application.
#include "app/codes/brand_tables/BrandTables.h"
#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/database/SeedTableSource.h"
#include "app/core/base/Log.h"
#include "bench/codes/SizedTables.h"
#include "bench/codes/StartUp.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

#include <sqlite3.h>

namespace dorvilex::codes {
namespace {

using bench::SizedTables;

// Health check and SMART run on an empty file, as the splash does at a first start.
void BM_FirstStartSeeding(benchmark::State& state)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    ScopedSeedTableSource tables(std::make_shared<SizedTables>());
    bench::timeFirstStarts(state);
}
BENCHMARK(BM_FirstStartSeeding)->Unit(benchmark::kMillisecond)->Iterations(5);

// One control's batch of the largest table set (FANUC, 391 codes) on disk.
void BM_InsertCodesBatch(benchmark::State& state)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    QTemporaryDir dir;
    CodesDatabase db(dir.filePath("dorvilex.db"));
    SizedTables tables;
    std::vector<Code> codes;
    for (SeedTable t : {SeedTable::fanucG, SeedTable::fanucM, SeedTable::fanucTool, SeedTable::fanucSpeed,
                        SeedTable::fanucFeed, SeedTable::fanucOffset}) {
        std::vector<Code> part = tables.codes(t, 1, {}).value();
        codes.insert(codes.end(), part.begin(), part.end());
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(db.insertCodesBatch(1, codes).ok());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(codes.size()));
}
BENCHMARK(BM_InsertCodesBatch)->Unit(benchmark::kMillisecond);

// A database seeded with every brand's real tables, opened as a new process
// would open it; a failed seeding skips the benchmark.
class SeededFile {
public:
    explicit SeededFile(benchmark::State& state)
    {
        brand::registerBrandSeedTables();
        BrandSeeders::resetMitsubishiFlag();
        CodesDatabase db(path());
        DefaultDataInitializer initializer(db);
        if (!initializer.initializeSmart(InitializationMode::smart, {}).success)
            state.SkipWithError("seeding failed");
    }
    QString path() const { return m_dir.filePath("dorvilex.db"); }
    void exec(const char* sql) const
    {
        sqlite3* raw = nullptr;
        sqlite3_open(path().toUtf8().constData(), &raw);
        sqlite3_exec(raw, sql, nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }

private:
    QTemporaryDir m_dir;
};

// A start with nothing changed, every brand's real tables seeded: the health
// check and the run it chooses.
void BM_WarmStartBuiltInTables(benchmark::State& state)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    const SeededFile file(state);
    for (auto _ : state) {
        CodesDatabase db(file.path());
        DefaultDataInitializer initializer(db);
        if (!bench::startUp(initializer).allBrandsUpdated)
            state.SkipWithError("a warm start seeded something");
    }
}
BENCHMARK(BM_WarmStartBuiltInTables)->Unit(benchmark::kMillisecond)->Iterations(10);

// Reseeding the largest brand (FANUC, six controls of 391 codes) after its
// data version changed.
void BM_ReseedFanucAfterVersionBump(benchmark::State& state)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    const SeededFile file(state);
    for (auto _ : state) {
        state.PauseTiming();
        file.exec("UPDATE data_versions SET data_version = '0.0.1' WHERE brand_name = 'fanuc'");
        CodesDatabase db(file.path());
        DefaultDataInitializer initializer(db);
        state.ResumeTiming();
        const InitializationResult result = bench::startUp(initializer);
        if (!result.success || !result.fanuc)
            state.SkipWithError("FANUC was not reseeded");
    }
}
BENCHMARK(BM_ReseedFanucAfterVersionBump)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace dorvilex::codes
