/*
 * Tests how Siemens codes are seeded, checked, ordered, looked up and cached, over a temporary
 * database with fixture tables. A lookup seeds on first use, picks a control by name or alias,
 * sorts the codes and keeps the list for the next call. That cache belongs to the database, not to
 * one SinumerikCodes object, so a reseed through one object must reach readers of another. The
 * rule tests call the static comparison and matching functions directly and need no database.
 */
#include "app/codes/database/SinumerikCodes.h"
#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/tests/Fixtures.h"

#include <gtest/gtest.h>

namespace dorvilex::codes {
namespace {

using namespace testing;

// The tables pointer is shared with the scope, so a test can change a fixture's size between two
// seedings and the next one uses it.
class SinumerikTest : public ::testing::Test {
protected:
    std::int64_t count(const std::string& sql) { return RawDb(t.path).integer(sql); }

    TempDatabase t;
    std::shared_ptr<FixtureTables> tables = std::make_shared<FixtureTables>();
    ScopedSeedTableSource scope{tables};
    SinumerikCodes sinumerik{*t.db};
};

Code codeOf(const std::string& text)
{
    Code code;
    code.code = text;
    return code;
}

TEST(SinumerikRules, CodeOrderIsNumericWithinLetterGroups)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Plain text order would put G17 before G2 and CYCLE800 before CYCLE82. Letters are compared
    // first, so G1 precedes M0 whatever the numbers, and G01 equals G1 because both read as 1.
    const Case cases[] = {
        {"G2", "G17", -1}, {"G17", "G2", 1}, {"CYCLE82", "CYCLE800", -1},
        {"G1", "M0", -1},  {"G01", "G1", 0}, {"T", "T1", -1},  // no digits: plain text order
        {"D5", "D10", -1},
    };
    for (const Case& c : cases) {
        const int result = SinumerikCodes::compareSiemensCodes(codeOf(c.a), codeOf(c.b));
        // Reduces the result to -1, 0 or 1, so the comparison may return any magnitude.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(SinumerikRules, ControlsMatchByEqualityOrASharedAlias)
{
    EXPECT_TRUE(SinumerikCodes::siemensControlMatches("sinumerik 840d", "sinumerik 840d sl"));
    EXPECT_TRUE(SinumerikCodes::siemensControlMatches("my 828d mill", "828d vmc 1"));
    EXPECT_TRUE(SinumerikCodes::siemensControlMatches("x", "x"));
    // Both names contain "sinumerik", so that word alone must not count as an alias.
    EXPECT_FALSE(SinumerikCodes::siemensControlMatches("sinumerik 840d", "sinumerik 802"));
}

TEST_F(SinumerikTest, SeedsNineControlsOnceAndReplacesTheirCodes)
{
    ASSERT_TRUE(sinumerik.seedSiemensCodes().ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM controls"), 9);
    // 30 G codes and four groups of two make 38 per control, or 342 over nine controls. The second
    // seeding must end on the same figure.
    const auto perControl = 30 + 2 + 2 + 2 + 2;
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes"), 9 * perControl);
    LogCapture log;
    ASSERT_TRUE(sinumerik.seedSiemensCodes().ok());
    EXPECT_TRUE(log.hasPrefix("SIEMENS brand already exists (ID: "));
    EXPECT_TRUE(log.has("SIEMENS controls already exist (9 found)"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes"), 9 * perControl);
}

TEST_F(SinumerikTest, CheckNeedsThirtyGCodesWithoutPlaceholders)
{
    EXPECT_FALSE(sinumerik.isSiemensInitialized());
    // One G code below the limit of 30, to pin the boundary from both sides.
    tables->set(SeedTable::siemensG, {"G", "G", 29});
    ASSERT_TRUE(sinumerik.seedSiemensCodes().ok());
    EXPECT_FALSE(sinumerik.isSiemensInitialized());
    tables->set(SeedTable::siemensG, {"G", "G", 30});
    ASSERT_TRUE(sinumerik.seedSiemensCodes().ok());
    EXPECT_TRUE(sinumerik.isSiemensInitialized());

    // A placeholder description clears the built-in controls' codes; a custom control keeps its own.
    const auto brandId = t.db->getAllBrands()->front().id.value();
    const auto customId = t.addControl(brandId, "ZZ mine", true);
    ASSERT_TRUE(t.db->insertCodesBatch(customId, {codeRow(customId, "G", "G1")}).ok());
    // A description made of the code followed by "desc" counts as a placeholder. The custom
    // control has only a G1, so this update doesn't touch it.
    RawDb(t.path).exec("UPDATE codes SET description_it = 'G5desc' WHERE code = 'G5'");
    LogCapture log;
    // The check is not read-only: on finding a placeholder it deletes the built-in controls'
    // codes, so that the next seeding fills them again. The one row left is the custom G1.
    EXPECT_FALSE(sinumerik.isSiemensInitialized());
    EXPECT_TRUE(log.has("SIEMENS: rilevati valori placeholder — forzo reinizializzazione"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM codes"), 1);
}

TEST_F(SinumerikTest, LookupSeedsOnFirstUseCachesAndFallsBackToTheFirstControl)
{
    LogCapture log;
    auto first = sinumerik.getCodesByTypeAndControl("G", "SINUMERIK 840D sl");
    ASSERT_EQ(first->size(), 30u);
    EXPECT_TRUE(log.has("SIEMENS: Starting initialization..."));
    EXPECT_EQ(first->at(2).code, "G2");
    // In text order G10 would follow G1 and sit at index 2. Here each number matches its position.
    EXPECT_EQ(first->at(10).code, "G10");
    auto again = sinumerik.getCodesByTypeAndControl("G", "SINUMERIK 840D sl");
    // The same pointer means the second call returned the cached list and did not build an equal
    // one.
    EXPECT_EQ(first.get(), again.get());
    EXPECT_TRUE(log.has("SIEMENS: Using cached codes for SINUMERIK 840D sl/G (30 codes)"));

    // SINUMERIK 802 shares no alias: the first control in name order answers.
    const auto brandId = t.db->getAllBrands()->front().id.value();
    const auto firstControl = t.db->getControlsByBrand(brandId)->front();
    EXPECT_EQ(firstControl.name, "SINUMERIK 808D");
    // D77 exists only on the first control, so finding it in the answer proves which control was
    // used. Type D has not been looked up before, so no cached list hides the new row.
    ASSERT_TRUE(t.db->insertCode(codeRow(*firstControl.id, "D", "D77")).ok());
    auto fallback = sinumerik.getCodesByTypeAndControl("D", "SINUMERIK 802");
    ASSERT_EQ(fallback->size(), 3u);
    EXPECT_EQ(fallback->back().code, "D77");
}

TEST_F(SinumerikTest, SeedersOverOneDatabaseShareItsCache)
{
    // The list's seeders and the start-up's are apart; a reseed through either
    // must reach what the other reads.
    BrandSeeders lists(*t.db);
    BrandSeeders startUp(*t.db);
    // This read fills the cache with 30 codes. If the reseed below did not clear it, the last line
    // would still see 30.
    auto before = lists.sinumerik().getCodesByTypeAndControl("G", "SINUMERIK ONE");
    ASSERT_EQ(before->size(), 30u);
    tables->set(SeedTable::siemensG, {"G", "G", 31});
    ASSERT_TRUE(startUp.seedSiemensCodes().ok());
    EXPECT_EQ(lists.sinumerik().getCodesByTypeAndControl("G", "SINUMERIK ONE")->size(), 31u);
}

TEST_F(SinumerikTest, LookupNeedsTheBrandInCapitals)
{
    // The seeder finds the brand in any case and adds the nine controls to it, but the lookup
    // wants "SIEMENS" exactly. It then returns an empty list, not a null pointer.
    ASSERT_TRUE(t.db->insertBrand(brandRow("Siemens")));
    LogCapture log;
    EXPECT_TRUE(sinumerik.getCodesByTypeAndControl("G", "SINUMERIK ONE")->empty());
    EXPECT_TRUE(log.has("SIEMENS brand not found"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM controls"), 9) << "the seeder found the brand";
}

}  // namespace
}  // namespace dorvilex::codes

namespace dorvilex::codes {
namespace {

Control namedControl(std::int64_t id, const std::string& name, bool custom = false)
{
    Control control;
    control.id = id;
    control.name = name;
    control.isCustom = custom;
    return control;
}

// Stored in name order, as getControlsByBrand gives them.
TEST(SinumerikRules, ALookupTakesTheExactNameThenTheLongestSharedAlias)
{
    // The first entry is custom and holds the long alias, so a choice by alias alone would stop
    // there.
    const std::vector<Control> stored = {
        namedControl(1, "AAA my 840D sl", true),  namedControl(2, "SINUMERIK 808D"),
        namedControl(3, "SINUMERIK 840D"),        namedControl(4, "SINUMERIK 840D sl"),
        namedControl(5, "SINUMERIK 840D sl 5AX"), namedControl(6, "SINUMERIK 828D"),
        namedControl(7, "SINUMERIK 828D Mill"),
    };
    // For "840D sl trainer" controls 4 and 5 both hold the longest alias, and the earlier one
    // wins. For "SINUMERIK 802" the fallback skips the custom control 1 and takes 2.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"SINUMERIK 840D sl", 4},  // before: the 840D, which shares "840d" and sorts first
        {"sinumerik 840d", 3},  // exact, any case
        {"SINUMERIK 840D sl 5AX", 5},  // exact beats the shorter 840D sl
        {"840D sl trainer", 4},  // "840d sl" is the longest alias both hold
        {"SINUMERIK 828D Mill", 7},   {"SINUMERIK 828D", 6},
        {"SINUMERIK 802", 2},  // no shared alias: the first built-in control
    };
    for (const auto& [asked, id] : cases) {
        const Control* chosen = SinumerikCodes::chooseSiemensControl(stored, asked);
        ASSERT_TRUE(chosen) << asked;
        EXPECT_EQ(chosen->id, id) << asked;
    }
    // Even an exact name doesn't make a custom control eligible. With no built-in control to fall
    // back on the result is null, so callers must check the pointer.
    EXPECT_FALSE(SinumerikCodes::chooseSiemensControl({namedControl(1, "840D sl", true)}, "840D sl"))
        << "a custom control is never the source";
}

}  // namespace
}  // namespace dorvilex::codes
