#pragma once

#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/DefaultDataInitializer.h"

#include <gtest/gtest.h>

namespace dorvilex::codes::testing {

// Leaves `db` as a first start does: the default data, then every brand seeded
// from the seed tables in scope, and VEXMOR marked as seeded.
inline void seedAsFirstStart(CodesDatabase& db)
{
    BrandSeeders::resetMitsubishiFlag();
    DefaultDataInitializer initializer(db);
    EXPECT_TRUE(initializer.initializeDefaults().ok());
    BrandSeeders seeders(db);
    for (const char* key : {"fanuc", "haas", "mazak", "okuma", "heidenhain", "mitsubishi", "dmgmori",
                            "vexmor", "siemens", "pal"})
        EXPECT_TRUE(seeders.seedBrand(key)->ok()) << key;
    db.markBrandInitialized("vexmor", std::nullopt);
}

}  // namespace dorvilex::codes::testing
