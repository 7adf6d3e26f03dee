#pragma once

// One fully seeded on-disk codes database for a whole benchmark run, as a
// first start leaves it, shared by the benchmarks that read one.
#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/seed_data/SeedRows.h"
#include "app/core/base/Log.h"
#include "bench/codes/SizedTables.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace dorvilex::codes::bench {

struct SeededHome {
    SeededHome()
    {
        BrandSeeders::resetMitsubishiFlag();
        db = std::make_unique<CodesDatabase>(dir.filePath("dorvilex.db"));
        DefaultDataInitializer initializer(*db);
        initializer.initializeSmart(InitializationMode::fast, {});
        brands = db->getAllBrands().value();
    }
    static SeededHome& instance()
    {
        static core::ScopedLogSink quiet([](std::string_view) {});
        // The real tables where they exist; tables of the real sizes stand in for the rest.
        static ScopedSeedTableSource tables(std::make_shared<SizedTables>());
        static const bool real = (seed::registerBuiltInSeedTables(), true);
        (void)real;
        static SeededHome home;
        return home;
    }
    QTemporaryDir dir;
    std::unique_ptr<CodesDatabase> db;
    std::vector<Brand> brands;
};

}  // namespace dorvilex::codes::bench
