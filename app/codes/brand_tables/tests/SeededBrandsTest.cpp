#include "app/codes/brand_tables/BrandTables.h"
#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/DefaultDataInitializer.h"
#include "app/codes/database/tests/FirstStart.h"
#include "app/codes/database/tests/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

namespace dorvilex::codes::brand {
namespace {

using codes::testing::RawDb;
using codes::testing::TempDatabase;

// One first start on a fresh database with every built-in table, shared by the
// reading tests below.
class SeededBrands : public codes::testing::FirstStartSuite {
protected:
    static void SetUpTestSuite()
    {
        registerBrandSeedTables();
        startOnce();
    }

    // The controls the brand's seeder made (their names begin with the prefix).
    static std::vector<std::string> seededControls(const std::string& brand, const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& entry : perControl(brand))
            if (entry.rfind(prefix, 0) == 0)
                out.push_back(entry);
        return out;
    }
    static std::int64_t brandCodes(const std::string& brand)
    {
        return RawDb(s_db->path)
            .integer("SELECT COUNT(*) FROM codes co JOIN controls c ON c.id = co.control_id JOIN brands b ON "
                     "b.id = c.brand_id WHERE b.name = '"
                     + brand + "'");
    }
};

TEST_F(SeededBrands, SiemensControlsHoldTheirNumberedRanges)
{
    EXPECT_EQ(perControl("SIEMENS"),
              (std::vector<std::string>{"SINUMERIK ONE=704", "SINUMERIK 840D sl=704", "SINUMERIK 828D=404",
                                        "SINUMERIK 808D ADVANCED=404", "SINUMERIK 808D=401",
                                        "SINUMERIK 840D=401", "SINUMERIK 810D=401", "SINUMERIK 828D Mill=404",
                                        "SINUMERIK 840D sl 5AX=704"}));
    EXPECT_EQ(brandCodes("SIEMENS"), 4527);
    RawDb db(s_db->path);
    // Joined G, M, T, CYCLE, S, F, H, D: the first numbered tool follows the last M row.
    const auto order = db.texts("SELECT co.code FROM codes co JOIN controls c ON c.id = co.control_id WHERE "
                                "c.name = 'SINUMERIK 810D' ORDER BY co.id");
    ASSERT_EQ(order.size(), 401u);
    EXPECT_EQ(order[0], "G00");
    EXPECT_EQ(order[92], "M79");
    EXPECT_EQ(order[93], "T1");
    EXPECT_EQ(order[192], "CYCLE81");
    EXPECT_EQ(order[203], "H1");
    EXPECT_EQ(order.back(), "D99");
}

TEST_F(SeededBrands, MitsubishiAndDmgMoriControlsHoldTheSameCodes)
{
    // The brand's legacy series carry the generic set; its nine seeded controls 81 codes each.
    EXPECT_EQ(seededControls("MITSUBISHI", "MITSUBISHI "),
              (std::vector<std::string>{
                  "MITSUBISHI MELDAS M70=81", "MITSUBISHI MELDAS M80=81", "MITSUBISHI MELDAS M800=81",
                  "MITSUBISHI MELDAS M8=81", "MITSUBISHI MELDAS C80=81", "MITSUBISHI MELDAS E70=81",
                  "MITSUBISHI MELDAS E80=81", "MITSUBISHI M70V Mill=81", "MITSUBISHI M800W 5AX=81"}));
    EXPECT_EQ(
        seededControls("DMG MORI", "DMG MORI "),
        (std::vector<std::string>{"DMG MORI CELOS=77", "DMG MORI CELOS X=77", "DMG MORI SIEMENS 840D=77",
                                  "DMG MORI MAPPS=77", "DMG MORI FANUC 31i=77"}));
    RawDb db(s_db->path);
    EXPECT_EQ(db.texts("SELECT type || count(*) FROM codes co JOIN controls c ON c.id = co.control_id WHERE "
                       "c.name = 'MITSUBISHI MELDAS C80' GROUP BY type ORDER BY type"),
              (std::vector<std::string>{"F1", "G61", "H1", "M16", "S1", "T1"}));
}

// A first start leaves codes for every built-in brand and a second start finds
// nothing to seed.
TEST_F(SeededBrands, EveryBrandHoldsCodesAndTheNextStartIsHealthy)
{
    ASSERT_TRUE(s_result->success) << s_result->error.value_or("");
    for (const char* brand : {"FANUC", "HAAS", "MAZAK", "SIEMENS", "OKUMA", "HEIDENHAIN", "MITSUBISHI",
                              "DMG MORI", "VEXMOR", "PAL"})
        EXPECT_GT(brandCodes(brand), 0) << brand;
    DefaultDataInitializer again(*s_db->db);
    const HealthCheckResult health = again.healthCheck();
    EXPECT_EQ(health.status, HealthStatus::healthy) << ::testing::PrintToString(health.issues);
    EXPECT_TRUE(health.brandsNeedingInitialization.empty())
        << ::testing::PrintToString(health.brandsNeedingInitialization);
}

// The seeder alone on a fresh database (a first start also adds the generic
// codes each control lacks).
TEST(VexmorSeeding, EachControlHoldsItsMachinesTables)
{
    registerBrandSeedTables();
    TempDatabase t;
    BrandSeeders seeders(*t.db);
    ASSERT_TRUE(seeders.seedVexmorCodes().ok());
    RawDb db(t.path);
    const auto codesOf = [&](const std::string& control) {
        return db.texts(
            "SELECT co.code FROM codes co JOIN controls c ON c.id = co.control_id WHERE c.name = '" + control
            + "' ORDER BY co.id");
    };
    const auto mill3 = codesOf("VEXMOR KWM 3AX");
    ASSERT_EQ(mill3.size(), 41u);
    EXPECT_EQ(mill3[0], "G00");
    EXPECT_EQ(mill3[25], "M00");
    EXPECT_EQ((std::vector<std::string>(mill3.end() - 3, mill3.end())),
              (std::vector<std::string>{"T01 M06", "S", "F"}));
    const auto lathe2 = codesOf("VEXMOR KWL 2AX");
    ASSERT_EQ(lathe2.size(), 43u);
    EXPECT_EQ(lathe2.front(), "G00");
    EXPECT_EQ(lathe2[27], "M00");
    const auto lathe5 = codesOf("VEXMOR KWL 5AX");
    ASSERT_EQ(lathe5.size(), 110u);
    EXPECT_EQ(std::set<std::string>(lathe5.begin(), lathe5.end()).size(), 110u);
    EXPECT_EQ(lathe5[27], "G10");
    EXPECT_EQ(lathe5[50], "M00");
    for (const auto& lathe : {lathe2, lathe5})
        EXPECT_EQ((std::vector<std::string>(lathe.end() - 3, lathe.end())),
                  (std::vector<std::string>{"T____", "S", "F"}));
    // Both lathes share the T, S and F rows' texts, each with its own control.
    EXPECT_EQ(db.integer("SELECT COUNT(DISTINCT notes_de || usage_pt) FROM codes WHERE code = 'T____'"), 1);
    EXPECT_EQ(db.integer("SELECT COUNT(DISTINCT control_id) FROM codes WHERE code = 'T____'"), 2);
    const auto mill5 = codesOf("VEXMOR KWM 5AX");
    ASSERT_EQ(mill5.size(), 23u);
    EXPECT_EQ(mill5.front(), "L");
    EXPECT_EQ(mill5.back(), "F");
    EXPECT_EQ(
        db.integer("SELECT COUNT(*) FROM codes co JOIN controls c ON c.id = co.control_id WHERE c.name = "
                   "'VEXMOR KWM 5AX' AND co.code LIKE 'G%'"),
        0);
}

// A seeding that starts while another runs for the same brand, from a second
// handle on the same file, waits for it: the controls are found, never made twice.
TEST(ConcurrentSeeding, OneBrandSeedsOnceAtATimeAcrossHandles)
{
    registerBrandSeedTables();
    TempDatabase t;
    CodesDatabase other(t.path);
    for (int round = 0; round < 3; ++round) {
        BrandSeeders::resetMitsubishiFlag();
        std::vector<Status> results(4, Done{});
        std::thread a([&] {
            BrandSeeders seeders(*t.db);
            results[0] = seeders.seedMitsubishiCodes();
            results[1] = seeders.seedDmgMoriCodes();
        });
        std::thread b([&] {
            BrandSeeders seeders(other);
            results[2] = seeders.seedMitsubishiCodes();
            results[3] = seeders.seedDmgMoriCodes();
        });
        a.join();
        b.join();
        for (const Status& result : results)
            EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error());
    }
    RawDb db(t.path);
    EXPECT_EQ(db.integer("SELECT COUNT(*) FROM brands WHERE name = 'MITSUBISHI'"), 1);
    EXPECT_EQ(db.integer("SELECT COUNT(*) FROM brands WHERE name = 'DMG MORI'"), 1);
    EXPECT_EQ(db.integer("SELECT COUNT(*) FROM controls c JOIN brands b ON b.id = c.brand_id WHERE b.name = "
                         "'MITSUBISHI'"),
              9);
    EXPECT_EQ(db.integer("SELECT COUNT(*) FROM controls c JOIN brands b ON b.id = c.brand_id WHERE b.name = "
                         "'DMG MORI'"),
              5);
    EXPECT_EQ(db.integer("SELECT COUNT(*) FROM codes"), 729 + 385);
}

}  // namespace
}  // namespace dorvilex::codes::brand
