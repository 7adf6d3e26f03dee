#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/database/tests/Fixtures.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>

namespace dorvilex::codes {
namespace {

using namespace testing;

struct ProgressLog {
    std::vector<std::pair<double, std::string>> calls;
    ProgressCallback callback()
    {
        return [this](double fraction, const std::string& message) { calls.emplace_back(fraction, message); };
    }
};

std::vector<std::string> stepIds(const InitializationResult& result)
{
    std::vector<std::string> ids;
    for (const InitializationStep& step : result.steps)
        ids.push_back(step.id);
    return ids;
}

class InitializerTest : public ::testing::Test {
protected:
    InitializerTest() { BrandSeeders::resetMitsubishiFlag(); }
    std::int64_t count(const std::string& sql) { return RawDb(t.path).integer(sql); }

    TempDatabase t;
    std::shared_ptr<FixtureTables> tables = std::make_shared<FixtureTables>();
    ScopedSeedTableSource scope{tables};
    std::unique_ptr<DefaultDataInitializer> initializer = std::make_unique<DefaultDataInitializer>(*t.db);
};

TEST_F(InitializerTest, FirstStartSeedsEveryBrandInPriorityOrderThenTheDefaults)
{
    const HealthCheckResult health = initializer->healthCheck();
    EXPECT_EQ(health.status, HealthStatus::warning);
    EXPECT_EQ(health.brandsNeedingInitialization.size(), 10u);
    EXPECT_EQ(chooseInitializationMode(health), InitializationMode::smart);

    ProgressLog progress;
    const InitializationResult result
        = initializer->initializeSmart(InitializationMode::smart, progress.callback());
    ASSERT_TRUE(result.success) << result.error.value_or("");
    EXPECT_EQ(stepIds(result),
              (std::vector<std::string>{
                  "smart_database_check", "ensure_brands_exist", "fanuc_initialization",
                  "siemens_initialization", "haas_initialization", "mazak_initialization",
                  "heidenhain_initialization", "okuma_initialization", "mitsubishi_initialization",
                  "dmgmori_initialization", "vexmor_initialization", "pal_initialization", "minimal_defaults",
                  "feature_flags", "final_verification"}));
    for (const InitializationStep& step : result.steps)
        EXPECT_EQ(step.status, StepStatus::completed) << step.id;
    EXPECT_EQ(result.brandsDoneCount(), 10);
    EXPECT_TRUE(result.pal);
    EXPECT_TRUE(result.minimalDefaults);
    EXPECT_FALSE(result.allBrandsUpdated);

    ASSERT_EQ(progress.calls.size(), 13u);
    EXPECT_EQ(progress.calls.front(), (std::pair<double, std::string>{0.05, "Database verificato"}));
    EXPECT_EQ(progress.calls[1], (std::pair<double, std::string>{0.1, "FANUC"}));
    EXPECT_EQ(progress.calls[9].second, "VEXMOR");
    EXPECT_NEAR(progress.calls[9].first, 0.1 + 0.7 * 8 / 10, 1e-9);
    EXPECT_EQ(progress.calls[10].second, "PAL");
    EXPECT_EQ(progress.calls[11].second, "Feature flags configurati");
    EXPECT_EQ(progress.calls[12], (std::pair<double, std::string>{0.95, "Verifica finale completata"}));

    EXPECT_EQ(count("SELECT COUNT(*) FROM initialization_metrics"), 10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM data_versions"), 10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM data_versions WHERE brand_name = 'pal'"), 1);
    EXPECT_GT(count("SELECT total_codes_count FROM data_versions WHERE brand_name = 'dmgmori'"), 0);
}

TEST_F(InitializerTest, SecondStartIsHealthyAndSeedsNothing)
{
    ASSERT_TRUE(initializer->initializeSmart(InitializationMode::smart, {}).success);
    const auto codes = count("SELECT COUNT(*) FROM codes");

    t.reopen();
    initializer = std::make_unique<DefaultDataInitializer>(*t.db);
    const HealthCheckResult health = initializer->healthCheck();
    EXPECT_EQ(health.status, HealthStatus::healthy);
    EXPECT_TRUE(health.brandsNeedingInitialization.empty());
    EXPECT_TRUE(health.fanucDataCurrent);
    ASSERT_EQ(chooseInitializationMode(health), InitializationMode::minimal);

    ProgressLog progress;
    LogCapture log;
    const InitializationResult result
        = initializer->initializeSmart(InitializationMode::minimal, progress.callback());
    ASSERT_TRUE(result.success);
    EXPECT_TRUE(result.allBrandsUpdated);
    EXPECT_EQ(result.brandsDoneCount(), 0);
    // Nothing changed, so the defaults do not walk the controls and their code lists.
    EXPECT_FALSE(result.minimalDefaults);
    EXPECT_EQ(result.step("minimal_defaults"), nullptr);
    EXPECT_FALSE(log.hasPrefix("📝 Inizializzazione codici G/M predefiniti"));
    EXPECT_NE(result.step("all_brands_updated"), nullptr);
    ASSERT_EQ(progress.calls.size(), 4u);
    EXPECT_EQ(progress.calls[1], (std::pair<double, std::string>{0.8, "Sistema già aggiornato"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes"), codes);
}

TEST_F(InitializerTest, SeededMillsAreStoredAsMillsAndOldLatheRowsArePutRight)
{
    ASSERT_TRUE(initializer->initializeSmart(InitializationMode::smart, {}).success);
    auto typeOf = [this](const std::string& name) {
        return RawDb(t.path).texts("SELECT machine_type FROM controls WHERE name = '" + name + "'");
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(typeOf("SINUMERIK 828D Mill"), Names{"fresatrice"});
    EXPECT_EQ(typeOf("SINUMERIK 840D sl"), Names{"tornio"});
    EXPECT_EQ(typeOf("Serie 0i-MF (Fresatrice)"), Names{"fresatrice"});
    EXPECT_EQ(typeOf("Serie 0i-TF (Tornio)"), Names{"tornio"});

    // A file of an earlier release: every control stored as a lathe, and a
    // custom control whose name a rule would call a mill.
    const std::int64_t millId = count("SELECT id FROM controls WHERE name = 'SINUMERIK 828D Mill'");
    const std::int64_t siemens = count("SELECT brand_id FROM controls WHERE id = " + std::to_string(millId));
    t.addControl(siemens, "My Mill", true);
    RawDb(t.path).exec("UPDATE controls SET machine_type = 'tornio'");
    t.reopen();
    initializer = std::make_unique<DefaultDataInitializer>(*t.db);
    ASSERT_TRUE(initializer->initializeSmart(InitializationMode::minimal, {}).success);
    EXPECT_EQ(typeOf("SINUMERIK 828D Mill"), Names{"fresatrice"});
    EXPECT_EQ(count("SELECT id FROM controls WHERE name = 'SINUMERIK 828D Mill'"), millId) << "same row";
    EXPECT_EQ(typeOf("Serie 0i-MF (Fresatrice)"), Names{"fresatrice"});
    EXPECT_EQ(typeOf("SINUMERIK 840D sl"), Names{"tornio"});
    EXPECT_EQ(typeOf("My Mill"), Names{"tornio"}) << "the user's own control is left as stored";
}

TEST_F(InitializerTest, UserCodeSurvivesADataVersionBump)
{
    ASSERT_TRUE(initializer->initializeSmart(InitializationMode::smart, {}).success);
    const auto fanucControl = count("SELECT c.id FROM controls c JOIN brands b ON c.brand_id = b.id "
                                    "WHERE b.name = 'FANUC' AND c.name = 'FANUC 0i-MF'");
    Code mine = codeRow(fanucControl, "G", "G65");
    mine.descriptionIt = "Richiamo macro";
    mine.descriptionEn = "Macro call";
    ASSERT_TRUE(t.db->insertCode(mine).ok());
    RawDb(t.path).exec("UPDATE data_versions SET data_version = '2.4.9' WHERE brand_name = 'fanuc'");

    ASSERT_EQ(t.db->brandsNeedingInitialization(), std::vector<std::string>{"fanuc"});
    const InitializationResult result = initializer->initializeSmart(InitializationMode::fast, {});
    ASSERT_TRUE(result.success);
    EXPECT_TRUE(result.fanuc);
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes WHERE code = 'G65' AND description_en = 'Macro call' "
                    "AND control_id = "
                    + std::to_string(fanucControl)),
              1);
    EXPECT_EQ(count("SELECT initialization_count FROM data_versions WHERE brand_name = 'fanuc'"), 2);
}

TEST_F(InitializerTest, FailedSeederFailsItsStepOnlyAndIsTriedAgainNextStart)
{
    tables->breakTable(SeedTable::fanucG);
    LogCapture log;
    const InitializationResult result = initializer->initializeSmart(InitializationMode::smart, {});
    EXPECT_TRUE(result.success);
    const InitializationStep* fanuc = result.step("fanuc_initialization");
    ASSERT_NE(fanuc, nullptr);
    EXPECT_EQ(fanuc->status, StepStatus::failed);
    EXPECT_NE(fanuc->error.value_or("").find("UNIQUE"), std::string::npos);
    EXPECT_FALSE(result.fanuc);
    EXPECT_TRUE(result.mazak);
    EXPECT_TRUE(log.hasPrefix("❌ Errore inizializzazione fanuc: "));
    EXPECT_EQ(count("SELECT COUNT(*) FROM data_versions WHERE brand_name = 'fanuc'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM initialization_metrics WHERE brand_name = 'fanuc'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes co JOIN controls c ON co.control_id = c.id "
                    "WHERE c.name = 'FANUC Series 31i-B5' AND co.code = 'G0'"),
              0)
        << "the failed batch left nothing behind";
    EXPECT_EQ(t.db->brandsNeedingInitialization(), std::vector<std::string>{"fanuc"});
}

TEST_F(InitializerTest, MinimalAndFastModesSkipBrands)
{
    ProgressLog progress;
    LogCapture log;
    auto result = initializer->initializeSmart(InitializationMode::minimal, progress.callback());
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.brandsDoneCount(), 1);
    EXPECT_TRUE(result.fanuc);
    EXPECT_EQ(progress.calls[1], (std::pair<double, std::string>{0.1, "FANUC"}));
    EXPECT_TRUE(log.has("⏭️  Saltato siemens (modalità minimal)"));

    // Only brands of priority 4 and above are left: fast seeds none of them.
    RawDb(t.path).exec("INSERT INTO data_versions (brand_name, data_version) VALUES "
                       "('siemens', '0'), ('haas', '0')");
    ASSERT_TRUE(initializer->initializeSmart(InitializationMode::smart, {}).success);
    RawDb(t.path).exec("UPDATE data_versions SET data_version = 'old' WHERE brand_name IN "
                       "('okuma', 'vexmor')");
    progress.calls.clear();
    result = initializer->initializeSmart(InitializationMode::fast, progress.callback());
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.brandsDoneCount(), 0);
    EXPECT_FALSE(result.allBrandsUpdated);
    EXPECT_EQ(stepIds(result), (std::vector<std::string>{"smart_database_check", "ensure_brands_exist",
                                                         "feature_flags", "final_verification"}));
    ASSERT_EQ(progress.calls.size(), 3u);
    EXPECT_EQ(progress.calls[1].first, 0.85);
}

TEST_F(InitializerTest, BrandWithoutSeederCompletesWithNoCodes)
{
    InitializationResult result;
    LogCapture log;
    initializer->initializeBrand(result, "session_1", "fagor");
    ASSERT_EQ(result.steps.size(), 1u);
    EXPECT_EQ(result.steps[0].status, StepStatus::completed);
    EXPECT_TRUE(log.has("⚠️  Brand fagor non riconosciuto"));
    EXPECT_TRUE(log.has("Versione non definita per brand fagor"));
    EXPECT_EQ(count("SELECT codes_loaded FROM initialization_metrics WHERE brand_name = 'fagor'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM initialization_metrics"), 1);
}

TEST_F(InitializerTest, BrandWhoseRowsCannotBeCommittedFailsItsStep)
{
    // Another reader of the file keeps the commit from taking its lock (after
    // the busy wait): everything the brand wrote is rolled back.
    ASSERT_TRUE(t.db->database().ok());
    RawDb reader(t.path);
    reader.exec("BEGIN; SELECT COUNT(*) FROM brands;");
    InitializationResult result;
    LogCapture log;
    initializer->initializeBrand(result, "session_1", "fanuc");
    reader.exec("COMMIT");
    ASSERT_EQ(result.steps.size(), 1u);
    EXPECT_EQ(result.steps[0].status, StepStatus::failed);
    EXPECT_TRUE(result.steps[0].error.has_value());
    EXPECT_FALSE(result.fanuc);
    EXPECT_TRUE(log.hasPrefix("❌ Errore inizializzazione fanuc: "));
    EXPECT_FALSE(log.hasPrefix("✅ fanuc inizializzato: "));
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM initialization_metrics"), 0);
    EXPECT_TRUE(t.db->needsInitialization("fanuc"));
}

// No default brands at all.
class NoDefaultBrands : public SeedTableSource {
public:
    std::optional<std::vector<Brand>> defaultBrands() const override { return std::vector<Brand>{}; }
};

TEST_F(InitializerTest, RunWithoutAnyBrandAfterwardsFailsItsFinalVerification)
{
    ScopedSeedTableSource noBrands{std::make_shared<NoDefaultBrands>()};
    ASSERT_TRUE(t.db->database().ok());
    RawDb reader(t.path);
    reader.exec("BEGIN; SELECT COUNT(*) FROM brands;");  // FANUC's commit cannot take its lock
    const InitializationResult result = initializer->initializeSmart(InitializationMode::minimal, {});
    reader.exec("COMMIT");
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, "Nessun brand core trovato dopo inizializzazione");
    ASSERT_NE(result.step("fanuc_initialization"), nullptr);
    EXPECT_EQ(result.step("fanuc_initialization")->status, StepStatus::failed);
    ASSERT_NE(result.step("final_verification"), nullptr);
    EXPECT_EQ(result.step("final_verification")->status, StepStatus::failed);
    EXPECT_EQ(result.step("final_verification")->error, result.error);
    EXPECT_EQ(result.estimatedSavedMs, 0);
}

TEST_F(InitializerTest, DefaultDataIsAddedOnceAndOnlyWhereMissing)
{
    const auto fanucId = t.db->insertBrand(brandRow("Fanuc", true)).value();
    const auto existingControl = t.addControl(fanucId, "SERIE 30I-B");
    ASSERT_TRUE(t.db->insertBuiltInCode(codeRow(existingControl, "G", "G0")).ok());
    ASSERT_TRUE(t.db->insertControl(controlRow(fanucId, "My lathe", true)).ok());
    // As its seeder creates it: built in, bringing its own controls.
    const auto dmgId = t.db->insertBrand(brandRow("DMG MORI", true)).value();

    ASSERT_TRUE(initializer->initializeDefaults().ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM brands"), 10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM controls"), 10 + 11 + 4 + 7 + 7 + 7 + 7 + 0 + 1 + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM controls WHERE brand_id = " + std::to_string(fanucId)), 12);
    EXPECT_TRUE(
        RawDb(t.path).texts("SELECT name FROM controls WHERE brand_id = " + std::to_string(dmgId)).empty())
        << "a brand outside the default list gets no \"Default\" control";
    // Five generic codes in every control (the custom one too), two more in FANUC controls,
    // one more in FAGOR ones; the existing G0 does not stand for G00.
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes"), 55 * 5 + 12 * 2 + 10 * 1 + 1);
    EXPECT_EQ(initializer->brands().size(), 10u);

    LogCapture log;
    const auto before = count("SELECT COUNT(*) FROM codes");
    ASSERT_TRUE(initializer->initializeDefaults().ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes"), before);
    EXPECT_TRUE(log.has("⭐️ Brand già esistente: FANUC"));
    EXPECT_TRUE(log.has("  ⭐️ Controllo già esistente: Serie 30i-B"));
    EXPECT_FALSE(log.hasPrefix("    ✅ Aggiunti "));
}

// Answers one table through a hook that runs the first time the table is built
// (inside the seeder), then like the fixture.
class HookedTable : public SeedTableSource {
public:
    HookedTable(SeedTable table, std::shared_ptr<FixtureTables> tables, std::function<void()> hook)
        : m_table(table), m_tables(std::move(tables)), m_hook(std::move(hook))
    {
    }
    std::optional<std::vector<Code>> codes(SeedTable table, std::int64_t controlId,
                                           const std::string& name) const override
    {
        if (table != m_table)
            return std::nullopt;
        if (!m_fired.exchange(true))
            m_hook();
        return m_tables->codes(table, controlId, name);
    }

private:
    SeedTable m_table;
    std::shared_ptr<FixtureTables> m_tables;
    std::function<void()> m_hook;
    mutable std::atomic<bool> m_fired{false};
};

TEST_F(InitializerTest, OnDemandSeedingAndTheStartUpRunWaitForEachOther)
{
    // An on-demand seeding of MAZAK is midway when the start-up run begins FANUC
    // on another thread: one waits for the other, neither blocks for good.
    std::future<void> run;
    InitializationResult runResult;
    auto hook = std::make_shared<HookedTable>(SeedTable::mazakG, tables, [&] {
        run = std::async(std::launch::async,
                         [&] { initializer->initializeBrand(runResult, "session_1", "fanuc"); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    ScopedSeedTableSource hookScope{hook};
    auto onDemand = std::async(std::launch::async, [&] { return initializer->seeders().seedMazakCodes(); });

    const auto limit = std::chrono::seconds(20);
    if (onDemand.wait_for(limit) != std::future_status::ready
        || run.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "on-demand seeding and the start-up run block each other\n");
        std::_Exit(1);  // the blocked threads cannot be joined
    }
    EXPECT_TRUE(onDemand.get().ok());
    run.get();
    EXPECT_TRUE(runResult.fanuc);
    EXPECT_EQ(count("SELECT COUNT(*) FROM brands"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes"), 6 * 9 + 7 * 3);
}

TEST_F(InitializerTest, AsyncRunPostsProgressAndResultToTheContextThread)
{
    QObject context;
    std::vector<bool> onMainThread;
    std::optional<InitializationResult> result;
    std::optional<HealthCheckResult> health;
    QEventLoop loop;
    initializer->healthCheckAsync(&context, [&](const HealthCheckResult& h) {
        health = h;
        initializer->initializeSmartAsync(
            chooseInitializationMode(h), &context,
            [&](double, const std::string&) {
                onMainThread.push_back(QThread::currentThread() == qApp->thread());
            },
            [&](const InitializationResult& r) {
                result = r;
                loop.quit();
            });
    });
    // The screens keep reading while the worker seeds.
    int reads = 0;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        if (t.db->getAllBrands().ok())
            ++reads;
    });
    reader.start(1);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    reader.stop();
    EXPECT_GT(reads, 0);
    ASSERT_TRUE(health && result);
    EXPECT_EQ(health->status, HealthStatus::warning);
    EXPECT_TRUE(result->success);
    EXPECT_EQ(onMainThread.size(), 13u);
    EXPECT_TRUE(std::all_of(onMainThread.begin(), onMainThread.end(), [](bool b) { return b; }));
}

TEST_F(InitializerTest, AsyncCallbacksAreDroppedOnceTheContextIsGone)
{
    bool called = false;
    auto context = std::make_unique<QObject>();
    initializer->initializeSmartAsync(
        InitializationMode::smart, context.get(), [&](double, const std::string&) { called = true; },
        [&](const InitializationResult&) { called = true; });
    context.reset();
    initializer.reset();  // waits for the worker
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace dorvilex::codes
