/*
 * Pins the built-in lathe and mill tables, the keys made from their codes and the lists that each
 * tested machine ends up with. The expected sizes are literal numbers, so adding a row or changing
 * its options means updating the table totals and each machine count it touches. The machine cases
 * first build the set of active options and then filter the tables with it, so a wrong count can
 * come from either step.
 */
#include "app/codes/machine_tables/MachineCodeTables.h"

#include <gtest/gtest.h>

#include <set>

namespace dorvilex::codes::machine {
namespace {

std::vector<std::string> codesOf(const std::vector<const MachineCodeEntry*>& rows)
{
    std::vector<std::string> out;
    for (const MachineCodeEntry* row : rows)
        out.emplace_back(row->code);
    return out;
}

// Counts the rows that are hidden when no option is active. The table size minus this is the
// shortest list: for the lathe G codes 46 - 7 = 39.
std::size_t withOptions(std::span<const MachineCodeEntry> table)
{
    return std::count_if(table.begin(), table.end(),
                         [](const MachineCodeEntry& r) { return r.needsOptions(); });
}

TEST(MachineCodeTables, SizesOrderAndDistinctCodes)
{
    EXPECT_EQ(latheGCodeTable().size(), 46u);
    EXPECT_EQ(latheMCodeTable().size(), 61u);
    EXPECT_EQ(millGCodeTable().size(), 51u);
    EXPECT_EQ(millMCodeTable().size(), 18u);
    EXPECT_EQ(withOptions(latheGCodeTable()), 7u);
    EXPECT_EQ(withOptions(latheMCodeTable()), 39u);
    EXPECT_EQ(withOptions(millGCodeTable()), 2u);
    EXPECT_EQ(withOptions(millMCodeTable()), 2u);
    for (const auto table : {latheGCodeTable(), latheMCodeTable(), millGCodeTable(), millMCodeTable()}) {
        std::set<std::string> seen;
        for (const MachineCodeEntry& row : table) {
            // insert() reports false in second for a code already seen. The set starts afresh for
            // each table, so a lathe table and a mill table may use the same code.
            EXPECT_TRUE(seen.insert(row.code).second) << row.code;
            EXPECT_STRNE(row.name, "") << row.code;
            EXPECT_STRNE(row.description, "") << row.code;
        }
    }
    // Display order is the table's, not the numeric one.
    const auto g = filterMachineCodes(latheGCodeTable(), {});
    // Gives the list's size for a code that isn't there, so a less-than check against a missing
    // code could pass by accident.
    const auto at = [](const std::vector<std::string>& list, const char* code) {
        return std::find(list.begin(), list.end(), code) - list.begin();
    };
    const auto gCodes = codesOf(g);
    EXPECT_EQ(at(gCodes, "G53"), at(gCodes, "G40") + 1);
    // bAxis is active so that M80 is really in the list; without it the index of M80 would be the
    // list size and the comparison below would hold without testing the order.
    const auto mCodes = codesOf(filterMachineCodes(latheMCodeTable(), {"bAxis"}));
    EXPECT_LT(at(mCodes, "M85"), at(mCodes, "M80"));
}

TEST(MachineCodeTables, LatheKeysCoverEveryLatheCode)
{
    std::size_t count = 0;
    for (const auto table : {latheGCodeTable(), latheMCodeTable()})
        for (const MachineCodeEntry& row : table) {
            ++count;
            EXPECT_TRUE(latheTitleKey(row.code).has_value()) << row.code;
            EXPECT_TRUE(latheDetailKey(row.code).has_value()) << row.code;
        }
    // 46 G rows plus 61 M rows, which shows that the loop went through both tables.
    EXPECT_EQ(count, 107u);
    // Covers three patterns: a plain code, a code with a dot, and the titles of M13 to M15, whose
    // detail keys stay regular.
    const struct {
        const char* code;
        const char* title;
        const char* detail;
    } cases[] = {
        {"G00", "info_g00_desc", "info_g00_detail"},     {"G68.1", "info_g681_desc", "info_g681_detail"},
        {"G69.1", "info_g691_desc", "info_g691_detail"}, {"M13", "info_m1323_desc", "info_m13_detail"},
        {"M14", "info_m1424_desc", "info_m14_detail"},   {"M15", "info_m1525_desc", "info_m15_detail"},
        {"M901", "info_m901_desc", "info_m901_detail"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(latheTitleKey(c.code), c.title);
        EXPECT_EQ(latheDetailKey(c.code), c.detail);
    }
    EXPECT_EQ(latheTitleKey("G43"), std::nullopt) << "a milling code";
    EXPECT_EQ(codeKeyPart("G68.1"), "G68_1");
    EXPECT_EQ(millTitleKey("G43"), "fresa.mcode_G43_desc");
    EXPECT_EQ(millDetailKey("M06"), "fresa.mcode_M06_detail");
}

TEST(MachineCodeTables, LatheOptionsAndWhatEachMachineLists)
{
    // g and m are the expected list lengths. A C axis brings liveTool too, so the G list grows by
    // G83 and G84 from 39 to 41, and the M list by 14 liveTool rows, 4 cAxis rows, M54 and M55
    // from 22 to 42.
    const struct {
        const char* name;
        LatheConfiguration lathe;
        std::size_t g;
        std::size_t m;
    } cases[] = {
        {"chuck lathe X Z", {{"X", "Z"}, false, false}, 39, 22},
        {"with C", {{"X", "Z", "C"}, false, false}, 41, 42},
        {"lower-case c", {{"x", "z", "c"}, false, false}, 41, 42},
        {"5 axes and sub-spindle", {{"X", "Z", "C", "Y", "B"}, true, false}, 45, 61},
        {"sliding headstock", {{"X", "Z"}, false, true}, 40, 22},
    };
    for (const auto& c : cases) {
        const auto active = latheActiveOptions(c.lathe);
        EXPECT_EQ(filterMachineCodes(latheGCodeTable(), active).size(), c.g) << c.name;
        EXPECT_EQ(filterMachineCodes(latheMCodeTable(), active).size(), c.m) << c.name;
    }
    EXPECT_EQ(
        latheActiveOptions({{"X", "Z", "C", "Y", "B"}, true, false}),
        (std::set<std::string>{"cAxis", "bAxis", "yAxis", "liveTool", "5axis", "subSpindle", "multiCh"}));
    // M54 names two options: either one lists it.
    const auto onlyC = codesOf(filterMachineCodes(latheMCodeTable(), {"cAxis"}));
    EXPECT_NE(std::find(onlyC.begin(), onlyC.end(), "M54"), onlyC.end());
    const auto g = codesOf(
        filterMachineCodes(latheGCodeTable(), latheActiveOptions({{"X", "Z", "C", "Y", "B"}, true, false})));
    // The one G row of 46 that this machine lacks, as it has no sliding headstock; hence the 45 in
    // the cases above.
    EXPECT_EQ(std::find(g.begin(), g.end(), "G900"), g.end());

    EXPECT_EQ(latheModelLabel(std::nullopt, 2), "KWL 2AX");
    EXPECT_EQ(latheModelLabel(std::string(), 5), "KWL 5AX");
    EXPECT_EQ(latheModelLabel(std::string("FANUC 0i-TF"), 2), "FANUC 0i-TF");
}

TEST(MachineCodeTables, MillingOptions)
{
    const auto plain = millingActiveOptions(false, false);
    EXPECT_EQ(filterMachineCodes(millGCodeTable(), plain).size(), 49u);
    EXPECT_EQ(filterMachineCodes(millMCodeTable(), plain).size(), 16u);
    const auto withA = millingActiveOptions(true, false);
    EXPECT_EQ(filterMachineCodes(millGCodeTable(), withA).size(), 51u);
    EXPECT_EQ(filterMachineCodes(millMCodeTable(), withA).size(), 18u);
    const auto bOnly = millingActiveOptions(false, true);
    // millingActiveOptions() does set 5axis here, yet the count stays at the plain 49, whereas an
    // A axis brings in the two optional rows.
    EXPECT_EQ(filterMachineCodes(millGCodeTable(), bOnly).size(), 49u) << "a B axis alone changes nothing";

    Code g;
    g.code = "G01";
    EXPECT_FALSE(usesControlCodes({}, {}));
    // One non-empty list is enough, here G without M.
    EXPECT_TRUE(usesControlCodes({g}, {}));
}

}  // namespace
}  // namespace dorvilex::codes::machine
