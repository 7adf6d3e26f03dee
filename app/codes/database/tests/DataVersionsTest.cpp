#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/database/tests/Fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

namespace dorvilex::codes {
namespace {

using testing::LogCapture;
using testing::RawDb;
using testing::TempDatabase;

class DataVersionsTest : public ::testing::Test {
protected:
    // A brand with one control holding `codes` codes.
    void brandWithCodes(const std::string& name, int codes)
    {
        const auto brandId = t.db->insertBrand(testing::brandRow(name)).value();
        const auto id = t.addControl(brandId, "C");
        std::vector<Code> list;
        for (int i = 0; i < codes; ++i)
            list.push_back(testing::codeRow(id, "G", "G" + std::to_string(i)));
        ASSERT_TRUE(t.db->insertCodesBatch(id, list).ok());
    }
    void storeVersion(const std::string& key, const std::string& version)
    {
        RawDb(t.path).exec("INSERT OR REPLACE INTO data_versions (brand_name, data_version) VALUES ('" + key
                           + "', '" + version + "')");
    }

    TempDatabase t;
};

TEST_F(DataVersionsTest, NeedsInitializationComparesTextsAndCodes)
{
    brandWithCodes("HAAS", 2);
    brandWithCodes("DMG MORI", 1);
    brandWithCodes("PAL", 1);
    brandWithCodes("MAZAK", 0);
    struct Case {
        const char* key;
        const char* stored;  // nullptr: no row
        bool needs;
        const char* log;
    };
    const Case cases[] = {
        {"haas", nullptr, true, "Brand haas: mai inizializzato"},
        {"haas", "1.8", true, "🔄 Brand haas: versione DB=1.8, attesa=1.8.0 - REINIZIALIZZAZIONE NECESSARIA"},
        {"haas", "9.0.0", true, nullptr},
        {"HAAS", "1.8.0", false, "Brand HAAS: aggiornato (v1.8.0, 2 codici)"},
        {"mazak", "1.7.0", true, "Brand mazak: nessun codice trovato, inizializzazione necessaria"},
        {"dmgmori", "2.1.0", false, "Brand dmgmori: aggiornato (v2.1.0, 1 codici)"},
        {"pal", nullptr, true, nullptr},
        {"pal", "1.0.0", false, "Brand pal: aggiornato (v1.0.0, 1 codici)"},
        {"pal", "0.9.0", true, nullptr},
        {"acme", "1", false, nullptr},
    };
    for (const Case& c : cases) {
        RawDb(t.path).exec("DELETE FROM data_versions");
        if (c.stored)
            storeVersion(brandKey(c.key), c.stored);
        LogCapture log;
        EXPECT_EQ(t.db->needsInitialization(c.key), c.needs) << c.key << " " << (c.stored ? c.stored : "-");
        if (c.log) {
            EXPECT_TRUE(log.has(c.log)) << c.log;
        }
    }
}

TEST_F(DataVersionsTest, MarkingAndListingFollowTheBuiltInTable)
{
    brandWithCodes("FANUC", 3);
    LogCapture log;
    t.db->markBrandInitialized("Fanuc", t.db->countCodesOfBrand("fanuc"));
    t.db->markBrandInitialized("acme", 5);
    EXPECT_TRUE(log.has("✅ Brand Fanuc marcato come inizializzato (v2.5.0)"));
    EXPECT_TRUE(log.has("Versione non definita per brand acme"));
    RawDb raw(t.path);
    EXPECT_EQ(raw.texts("SELECT brand_name || ' ' || total_codes_count FROM data_versions"),
              std::vector<std::string>{"fanuc 3"});
    const auto needing = t.db->brandsNeedingInitialization();
    EXPECT_EQ(needing, (std::vector<std::string>{"haas", "mazak", "siemens", "okuma", "heidenhain",
                                                 "mitsubishi", "dmgmori", "vexmor", "pal"}));
    // PAL has a version of its own, so it is recorded and then current like the others.
    brandWithCodes("PAL", 2);
    t.db->markBrandInitialized("pal", 2);
    EXPECT_FALSE(t.db->needsInitialization("pal"));

    t.db->recordInitializationMetrics("session_9", "FANUC", 12, 3);
    EXPECT_EQ(raw.texts("SELECT session_id || ' ' || brand_name || ' ' || initialization_time_ms "
                        "|| ' ' || codes_loaded || ' ' || (created_at LIKE '____-__-__T__:__:__%') "
                        "FROM initialization_metrics"),
              std::vector<std::string>{"session_9 fanuc 12 3 1"});
}

TEST_F(DataVersionsTest, MissingTablesMakeBrandsNeedSeedingAndStopTheWrites)
{
    ASSERT_TRUE(t.db->database().ok());
    RawDb(t.path).exec("DROP TABLE data_versions; DROP TABLE initialization_metrics;");
    LogCapture log;
    EXPECT_TRUE(t.db->needsInitialization("fanuc"));
    EXPECT_EQ(t.db->brandsNeedingInitialization().size(), 10u);
    t.db->markBrandInitialized("fanuc", 1);
    t.db->recordInitializationMetrics("s", "fanuc", 1, 1);
    EXPECT_TRUE(log.has("Tabella data_versions non esiste, brand fanuc necessita inizializzazione"));
    EXPECT_TRUE(log.has("Tabella data_versions non esiste, skip versioning per fanuc"));
    EXPECT_TRUE(log.has("Tabella initialization_metrics non esiste, skip metriche"));
}

TEST(DatabaseFailure, UnreachableFileGivesCriticalHealthAndAFailedRun)
{
    dorvilex::testing::TempHome home;
    QFile blocker(home.folders().documents + "/dorvilex");
    QDir().mkpath(home.folders().documents);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    CodesDatabase db;
    DefaultDataInitializer initializer(db);
    const HealthCheckResult health = initializer.healthCheck();
    EXPECT_EQ(health.status, HealthStatus::critical);
    ASSERT_EQ(health.issues.size(), 1u);
    EXPECT_EQ(health.issues[0].rfind("Health check failed: ", 0), 0u);
    EXPECT_EQ(chooseInitializationMode(health), InitializationMode::fast);

    LogCapture log;
    const InitializationResult result = initializer.initializeSmart(InitializationMode::fast, {});
    EXPECT_FALSE(result.success);
    ASSERT_TRUE(result.error.has_value());
    ASSERT_EQ(result.steps.size(), 1u);
    EXPECT_EQ(result.steps[0].id, "smart_database_check");
    EXPECT_EQ(result.steps[0].status, StepStatus::failed);
    EXPECT_EQ(result.steps[0].error, result.error);
    EXPECT_EQ(result.estimatedSavedMs, 0);
    EXPECT_TRUE(log.has("❌ Inizializzazione SMART fallita: " + *result.error));
}

}  // namespace
}  // namespace dorvilex::codes
