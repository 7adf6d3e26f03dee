#pragma once

#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/Records.h"

#include <atomic>
#include <memory>
#include <string>

namespace dorvilex::codes {

class SeedTableRegistry;
class SinumerikCodes;

// One seeder per built-in brand: its brand row, its built-in controls and all
// their codes, from the registered seed tables. Seeding a control replaces its
// seed codes in one transaction; custom controls are never touched. Each
// seeder logs its failure and returns it.
//
// A seeder holds the database for its whole run (CodesDatabase::lockExclusive):
// a second seeding from another thread waits for it (the on-demand callers and
// the start-up run may meet), and none sees another's rows half written.
class BrandSeeders {
public:
    explicit BrandSeeders(CodesDatabase& database);
    ~BrandSeeders();

    Status seedFanucCodes();
    Status seedMazakCodes();
    Status seedOkumaCodes();
    Status seedHeidenhainCodes();
    Status seedMitsubishiCodes();
    Status seedDmgMoriCodes();
    Status seedVexmorCodes();
    Status seedPalCodes();
    Status seedHaasCodes();
    Status seedSiemensCodes();  // through SinumerikCodes

    // Runs the seeder of a brand key; std::nullopt when no seeder has that key.
    std::optional<Status> seedBrand(const std::string& key);

    // Checks before on-demand seeding; never fail.
    bool isMitsubishiComplete();
    bool isDmgMoriInitialized();

    // The database's SINUMERIK unit, the one cache every reader of it shares.
    SinumerikCodes& sinumerik();

    // Process-wide "MITSUBISHI seeded in this process" flag (tests reset it).
    static void resetMitsubishiFlag();

private:
    struct FamilyMember;
    Status seedFamily(const FamilyMember& member);
    Status seedTemplateBrand(const std::string& key);

    CodesDatabase& m_db;
};

}  // namespace dorvilex::codes
