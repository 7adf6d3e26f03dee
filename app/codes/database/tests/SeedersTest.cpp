/*
 * Runs the brand seeders on a temporary database with small fixture tables in place of the real
 * code tables, then counts the rows they leave. Each test prepares brands and controls, calls a
 * seeder and reads the result over a raw connection or from the captured log. The cases fix how
 * brands and controls are matched, which ids are used, that custom controls are left alone, and
 * what a failure leaves behind. Later tests run the default data after the seeders and check the
 * stored machine type. The Mitsubishi flag is shared by all seeder objects, so it is reset for
 * each test.
 */
#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/tests/Fixtures.h"

#include <gtest/gtest.h>

namespace dorvilex::codes {
namespace {

using namespace testing;

// Members are built in the order they are declared: the database and tables come first because the
// scope and the seeders take them. Destruction runs the other way, so the seeders go before the
// database they refer to.
class BrandSeedersTest : public ::testing::Test {
protected:
    // The flag is static and would carry a result from one test into the next, where the database
    // is a new one.
    BrandSeedersTest() { BrandSeeders::resetMitsubishiFlag(); }

    std::int64_t brand(const std::string& name) { return t.addBrand(name); }
    std::int64_t control(std::int64_t brandId, const std::string& name, bool custom = false)
    {
        return t.addControl(brandId, name, custom);
    }
    // Opens a fresh raw connection for each query, so it sees what is committed in the file, not
    // what the tested object holds in memory.
    std::int64_t count(const std::string& sql) { return RawDb(t.path).integer(sql); }
    // Keeps the order getControlsByBrand gives and includes custom controls. Duplicates stay in
    // the list, which lets tests count them.
    std::vector<std::string> names(std::int64_t brandId)
    {
        std::vector<std::string> out;
        const auto controls = t.db->getControlsByBrand(brandId).value();
        for (const Control& c : controls)
            out.push_back(c.name);
        return out;
    }

    TempDatabase t;
    std::shared_ptr<FixtureTables> tables = std::make_shared<FixtureTables>();
    ScopedSeedTableSource scope{tables};
    BrandSeeders seeders{*t.db};
};

TEST_F(BrandSeedersTest, SeedingTwiceLeavesOneCopy)
{
    LogCapture log;
    ASSERT_TRUE(seeders.seedFanucCodes().ok());
    const auto rows = count("SELECT COUNT(*) FROM codes");
    // Six templates, nine fixture codes each.
    EXPECT_EQ(rows, 6 * 9);
    // The logged total is per control: 3 + 2 + 1 + 1 + 1 + 1 = 9, not the 54 rows over all six.
    EXPECT_TRUE(log.has("➕ Creazione brand FANUC..."));
    EXPECT_TRUE(log.has("📊 FANUC TOTALE - G:3, M:2, T:1, S:1, F:1, H:1"));
    EXPECT_TRUE(log.has("📊 CODICI TOTALI: 9"));
    // Without this, messages from the first run could satisfy the checks on the second.
    log.clear();
    ASSERT_TRUE(seeders.seedFanucCodes().ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes"), rows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM brands"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM controls"), 6);
    EXPECT_TRUE(log.has("✓ Brand FANUC esistente trovato"));
    EXPECT_TRUE(log.has("✓ Controllo FANUC 0i-MF esistente trovato"));
}

TEST_F(BrandSeedersTest, BrandsMatchInAnyCaseControlsOnlyByExactName)
{
    const auto fanuc = brand("Fanuc");
    // Two near misses for the template "FANUC 0i-MF": a built-in control that differs in case, and
    // a custom one with exactly that name. Neither may be taken for the template, so the seeder
    // has to add its own.
    control(fanuc, "fanuc 0i-mf");
    const auto custom = control(fanuc, "FANUC 0i-MF", true);
    ASSERT_TRUE(t.db->insertCode([&] {
                        Code code;
                        code.controlId = custom;
                        code.type = "G";
                        code.code = "G500";
                        return code;
                    }())
                    .ok());
    ASSERT_TRUE(seeders.seedFanucCodes().ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM brands"), 1);
    const auto list = names(fanuc);
    EXPECT_EQ(std::count(list.begin(), list.end(), "FANUC 0i-MF"), 2) << "custom one + new template";
    EXPECT_EQ(std::count(list.begin(), list.end(), "fanuc 0i-mf"), 1);
    // The custom control still has just its G500. Had the seeder adopted it, the count would be
    // that of the fixture codes.
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes WHERE control_id = " + std::to_string(custom)), 1);
}

TEST_F(BrandSeedersTest, HeidenhainGetsItsMFunctionsAfterTheConversationalCodes)
{
    ASSERT_TRUE(seeders.seedHeidenhainCodes().ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM controls"), 6);
    RawDb raw(t.path);
    // Sorting by id gives the order of insertion, which is what this test is about. The control
    // with the lowest id stands for the other five.
    const auto codes = raw.texts("SELECT code FROM codes WHERE control_id = (SELECT MIN(id) FROM "
                                 "controls) ORDER BY id");
    // Two conversational codes fill positions 0 and 1, 28 M functions fill 2 to 29, and the tool
    // code sits at 30. The checks below look at both edges of each group.
    ASSERT_EQ(codes.size(), 2u + 28u + 1u);
    EXPECT_EQ(codes[0], "L0");
    EXPECT_EQ(codes[2], "M00");
    EXPECT_EQ(codes[5], "M30");
    EXPECT_EQ(codes[29], "M129");
    EXPECT_EQ(codes[30], "T0");
}

TEST_F(BrandSeedersTest, VexmorAndPalChooseTablesByControlName)
{
    const auto vexmor = brand("VEXMOR");
    // This control belongs to the brand but matches no template name, so it must end with no
    // codes.
    const auto renamed = control(vexmor, "Old trainer");
    ASSERT_TRUE(seeders.seedVexmorCodes().ok());
    auto codesOf = [&](const std::string& name) {
        return count("SELECT COUNT(*) FROM codes co JOIN controls c ON co.control_id = c.id WHERE "
                     "c.name = '"
                     + name + "'");
    };
    // The number of rows shows which fixture tables a control was given, so changing a fixture's
    // size changes these figures too.
    EXPECT_EQ(codesOf("VEXMOR KWM 3AX"), 3);
    EXPECT_EQ(codesOf("VEXMOR KWM 5AX"), 5);
    EXPECT_EQ(codesOf("VEXMOR KWL 2AX"), 2 + 1);
    EXPECT_EQ(codesOf("VEXMOR KWL 5AX"), 7 + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes WHERE control_id = " + std::to_string(renamed)), 0)
        << "controls outside the templates are not seeded";

    const auto pal = brand("PAL");
    // Matching this name to the template means folding ä to Ä as well. SQLite's built-in case
    // folding covers ASCII only, so it would not be enough here.
    const auto mill = control(pal, "pal cnc-fräsmaschine");
    ASSERT_TRUE(seeders.seedPalCodes().ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes WHERE control_id = " + std::to_string(mill)), 7)
        << "found ignoring case, and a mill by its upper-cased name";
    // The id is derived from the brand: with brand id 2, the lathe template is stored as control
    // 201.
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes WHERE control_id = " + std::to_string(pal * 100 + 1)), 3)
        << "the lathe template keeps the id it carries";
    // The lower-case mill was reused and just the lathe was added. A missed match would make
    // three.
    EXPECT_EQ(count("SELECT COUNT(*) FROM controls WHERE brand_id = " + std::to_string(pal)), 2);
}

TEST_F(BrandSeedersTest, PalControlWhoseSeedIdIsTakenGetsAFreeOne)
{
    const auto pal = brand("PAL");
    // Another brand's control already holds the lathe template's id.
    const auto other = brand("ACME");
    Control squatter;
    // With PAL as brand 1 this is id 101, the one the lathe template carries. The seeder must not
    // overwrite the row or attach its codes to it.
    squatter.id = pal * 100 + 1;
    squatter.brandId = other;
    squatter.name = "ACME T1";
    ASSERT_TRUE(t.db->insertControl(squatter).ok());

    LogCapture log;
    ASSERT_TRUE(seeders.seedPalCodes().ok());
    EXPECT_EQ(names(pal), (std::vector<std::string>{"PAL CNC-DREHMASCHINE", "PAL CNC-FRÄSMASCHINE"}));
    auto codesOf = [&](const std::string& name) {
        return count("SELECT COUNT(*) FROM codes co JOIN controls c ON co.control_id = c.id WHERE c.name = '"
                     + name + "'");
    };
    EXPECT_EQ(codesOf("PAL CNC-DREHMASCHINE"), 3);
    EXPECT_EQ(codesOf("PAL CNC-FRÄSMASCHINE"), 7);
    // The lathe exists under its name with its three codes, but under another id, so callers can't
    // work the id out from the brand alone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM controls WHERE name = 'PAL CNC-DREHMASCHINE' AND id = "
                    + std::to_string(pal * 100 + 1)),
              0);
    EXPECT_EQ(codesOf("ACME T1"), 0) << "the other brand's control is left alone";
    EXPECT_TRUE(log.hasPrefix("⚠️ PAL: id "));
}

TEST_F(BrandSeedersTest, HaasSeedsOnlyBuiltInControlsOfAnExistingBrand)
{
    {
        LogCapture log;
        // Haas differs from FANUC and PAL here: its seeder does not create the brand but returns
        // an error.
        auto missing = seeders.seedHaasCodes();
        ASSERT_FALSE(missing.ok());
        EXPECT_EQ(missing.error(), "Brand Haas non trovato. Assicurati che sia stato aggiunto tramite "
                                   "default_data_service");
        EXPECT_TRUE(log.has("❌ Brand Haas non trovato nel database"));
    }
    const auto haas = brand("Haas");
    {
        LogCapture log;
        // A brand without controls is no error. The seeder warns and has nothing to do.
        EXPECT_TRUE(seeders.seedHaasCodes().ok());
        EXPECT_TRUE(log.has("⚠️ Nessun controllo Haas trovato"));
    }
    const auto ngc = control(haas, "NGC");
    const auto custom = control(haas, "Mine", true);
    LogCapture log;
    ASSERT_TRUE(seeders.seedHaasCodes().ok());
    // The custom control is left out of the count as well as of the seeding.
    EXPECT_TRUE(log.has("📋 Trovati 1 controlli Haas"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes WHERE control_id = " + std::to_string(ngc)), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes WHERE control_id = " + std::to_string(custom)), 0);
    RawDb raw(t.path);
    // Joining NULL to text with || gives NULL in SQLite, so COALESCE makes the absent Arabic text
    // visible. A language the fixture lacks is stored as NULL, not as an empty string.
    EXPECT_EQ(raw.texts("SELECT description_hi || '|' || COALESCE(description_ar, 'none') FROM "
                        "codes LIMIT 1"),
              std::vector<std::string>{"text hi|none"});
}

TEST_F(BrandSeedersTest, FailedSeederRollsBackThatControlAndReportsTheError)
{
    ASSERT_TRUE(seeders.seedMazakCodes().ok());
    // Taken after a good run, so the failing run starts with codes in place. An equal count
    // afterwards shows that whatever it removed or added was undone.
    const auto before = count("SELECT COUNT(*) FROM codes");
    tables->breakTable(SeedTable::mazakM);
    tables->set(SeedTable::mazakM, {"M", "M", 2});
    LogCapture log;
    auto failed = seeders.seedMazakCodes();
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(log.hasPrefix("❌ Errore inizializzazione MAZAK: "));
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes"), before) << "the first control keeps its codes";
}

TEST_F(BrandSeedersTest, MitsubishiCompletenessNeedsFifteenGAndTenMCodes)
{
    // One M code short of the limit, so this seeding must not count as complete even though the 15
    // G codes suffice.
    tables->set(SeedTable::mitsubishiG, {"G", "G", 15});
    tables->set(SeedTable::mitsubishiM, {"M", "M", 9});
    EXPECT_FALSE(seeders.isMitsubishiComplete());
    const auto mitsubishi = brand("MITSUBISHI");
    ASSERT_TRUE(BrandSeeders(*t.db).seedMitsubishiCodes().ok());
    // The reset before each check forces the answer to come from the stored rows, not from what an
    // earlier seeding left in the flag.
    BrandSeeders::resetMitsubishiFlag();
    EXPECT_FALSE(seeders.isMitsubishiComplete());
    tables->set(SeedTable::mitsubishiM, {"M", "M", 10});
    ASSERT_TRUE(seeders.seedMitsubishiCodes().ok());
    BrandSeeders::resetMitsubishiFlag();
    EXPECT_TRUE(seeders.isMitsubishiComplete());
    // Still nine controls after two seedings, so the second run reused the first one's.
    EXPECT_EQ(names(mitsubishi).size(), 9u);
}

TEST_F(BrandSeedersTest, DmgMoriCountsAsSeededOnceSeeded)
{
    EXPECT_FALSE(seeders.isDmgMoriInitialized());
    ASSERT_TRUE(seeders.seedDmgMoriCodes().ok());
    // The brand is asked for by its key, "dmgmori", and needsInitialization below accepts it in
    // capitals. The count of 20 covers all the brand's controls, while total_codes_count further
    // down records 4.
    EXPECT_EQ(t.db->countCodesOfBrand("dmgmori"), 5 * 4);
    EXPECT_TRUE(seeders.isDmgMoriInitialized());
    EXPECT_FALSE(t.db->needsInitialization("DMGMORI"));
    EXPECT_EQ(RawDb(t.path).integer("SELECT total_codes_count FROM data_versions WHERE brand_name "
                                    "= 'dmgmori'"),
              4);
}

}  // namespace
}  // namespace dorvilex::codes

#include "app/codes/database/DefaultDataInitializer.h"

namespace dorvilex::codes {
namespace {

// The seeders run first, so PAL and DMG MORI already have controls when the default data arrives.
// A "Default" control would then be one too many, and PAL must keep exactly its two templates.
TEST_F(BrandSeedersTest, BrandsTheSeedersCreateGetNoDefaultControl)
{
    ASSERT_TRUE(seeders.seedPalCodes().ok());
    ASSERT_TRUE(seeders.seedDmgMoriCodes().ok());
    DefaultDataInitializer initializer(*t.db);
    ASSERT_TRUE(initializer.addDefaultBrands().ok());
    ASSERT_TRUE(initializer.addDefaultControls().ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM controls c JOIN brands b ON b.id = c.brand_id "
                    "WHERE c.name = 'Default' AND b.name IN ('PAL', 'DMG MORI')"),
              0);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM controls c JOIN brands b ON b.id = c.brand_id WHERE b.name = 'PAL'"), 2);
    EXPECT_GT(
        count("SELECT COUNT(*) FROM controls c JOIN brands b ON b.id = c.brand_id WHERE b.name = 'FANUC'"), 0)
        << "the default brands still get theirs";
}

}  // namespace
}  // namespace dorvilex::codes

namespace dorvilex::codes {
namespace {

TEST_F(BrandSeedersTest, ThePalMillingMachineIsStoredAsAMillingControl)
{
    const auto pal = brand("PAL");
    const auto old = control(pal, "PAL CNC-FRÄSMASCHINE");  // stored as a lathe by an earlier version
    ASSERT_TRUE(seeders.seedPalCodes().ok());
    // Seeding corrects the machine type of a control that already exists, found here by its id,
    // and doesn't only set it on new ones.
    EXPECT_EQ(RawDb(t.path).texts("SELECT machine_type FROM controls WHERE id = " + std::to_string(old)),
              std::vector<std::string>{"fresatrice"});
    EXPECT_EQ(RawDb(t.path).texts("SELECT machine_type FROM controls WHERE name = 'PAL CNC-DREHMASCHINE'"),
              std::vector<std::string>{"tornio"});

    // A second, empty database checks the path where the seeder creates both controls itself.
    // Sorted by name, DREHMASCHINE precedes FRÄSMASCHINE, so the lathe type comes first.
    TempDatabase fresh;
    ASSERT_TRUE(BrandSeeders(*fresh.db).seedPalCodes());
    EXPECT_EQ(RawDb(fresh.path).texts("SELECT machine_type FROM controls ORDER BY name"),
              (std::vector<std::string>{"tornio", "fresatrice"}));
}

}  // namespace
}  // namespace dorvilex::codes
