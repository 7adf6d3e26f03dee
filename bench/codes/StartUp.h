#pragma once

// What the splash runs on the codes database at a start, shared by the
// benchmarks that time it over different tables.
#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/DefaultDataInitializer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace dorvilex::codes::bench {

// The health check and the SMART run it chooses.
inline InitializationResult startUp(DefaultDataInitializer& initializer)
{
    const HealthCheckResult health = initializer.healthCheck();
    return initializer.initializeSmart(chooseInitializationMode(health), {});
}

// Times first starts: each iteration on a new empty file, with the seed tables
// the caller installed; only the start itself is timed. Counts the codes seeded.
inline void timeFirstStarts(benchmark::State& state)
{
    std::int64_t codes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        BrandSeeders::resetMitsubishiFlag();
        {
            CodesDatabase db(dir.filePath("dorvilex.db"));
            DefaultDataInitializer initializer(db);
            state.ResumeTiming();
            const InitializationResult result = startUp(initializer);
            state.PauseTiming();
            if (!result.success)
                state.SkipWithError(result.error.value_or("failed").c_str());
            codes = db.getCounts()->codes;
        }
        state.ResumeTiming();
    }
    state.counters["codes"] = static_cast<double>(codes);
}

}  // namespace dorvilex::codes::bench
