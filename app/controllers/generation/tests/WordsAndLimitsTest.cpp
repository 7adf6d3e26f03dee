/*
 * Checks the generation helpers against literal expected values: which limits and codes a control
 * model or category gets, how numbers and blocks are spelled, and whether the controller table
 * matches the brand catalogue. The three tests share no state, so each can run alone and in any
 * order. A deliberate change of number format or table size therefore has to be made in the
 * expected text or count here as well.
 */
#include "app/controllers/generation/CodeWords.h"
#include "app/controllers/generation/ControlCodes.h"
#include "app/controllers/generation/ModelLimits.h"

#include "app/controllers/catalogue/BrandOrchestrator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace dorvilex::controllers;
using Json = nlohmann::ordered_json;

namespace {

bool has(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

TEST(ModelLimits, RowsFallBacksAndCategories)
{
    EXPECT_EQ(fanucModelLimits("31i-MB").maxFeedRate, 300000.0);
    EXPECT_EQ(fanucCategory("31i-MB"), "premium");
    EXPECT_EQ(fanucCategory("PMC-15i"), "machine_control");
    EXPECT_EQ(fanucCategory("R-30i"), "robot_control");
    EXPECT_EQ(fanucCategory("CNC Guide i"), "conversational");
    EXPECT_EQ(fanucModelLimits("0i-D").maxTools, 24);
    EXPECT_EQ(okumaModelLimits("OSP-P300M").maxSpindleSpeed, 20000);
    EXPECT_EQ(okumaModelLimits("MULTUS").maxTools, 200);
    EXPECT_EQ(okumaCategory("OSP-U100L"), "universal");

    // Allowed and refused codes are checked side by side, so a list that grows too wide fails as
    // surely as one that loses an entry: 115 is in, its neighbour 116 is not.
    EXPECT_TRUE(has(okumaAllowedGCodes("universal"), 115));
    EXPECT_FALSE(has(okumaAllowedGCodes("universal"), 116));
    EXPECT_TRUE(has(okumaAllowedGCodes("compact_premium"), 143));
    EXPECT_TRUE(has(allowedGCodesForCategory("next_gen"), 5));
    EXPECT_TRUE(has(allowedGCodesForCategory("next_gen"), 189));
    EXPECT_FALSE(has(allowedGCodesForCategory("premium"), 5));
    EXPECT_FALSE(has(allowedGCodesForCategory("premium"), 189));
    EXPECT_FALSE(has(allowedGCodesForCategory("machine_control"), 73));
    EXPECT_TRUE(has(allowedMCodesForCategory("entry_level"), 30));
    EXPECT_TRUE(has(allowedMCodesForCategory("entry_level"), 99));
    EXPECT_FALSE(has(allowedMCodesForCategory("entry_level"), 43));
    EXPECT_TRUE(has(allowedMCodesForCategory("ultra_premium"), 210));
    EXPECT_FALSE(has(allowedMCodesForCategory("premium"), 206));

    EXPECT_EQ(siemensGCodeDescriptions().size(), 30u);
    EXPECT_EQ(siemensMCodeDescriptions().size(), 16u);
    EXPECT_EQ(tnc7Limits("TNC 320").toolRangeMax, 99);
    EXPECT_EQ(tnc7Limits("TNC 426").toolRangeMax, 999);
}

TEST(CodeWords, NumberTexts)
{
    EXPECT_EQ(coordinateWord("X", 10), "X10.000");
    EXPECT_EQ(coordinateWord("Z", -8), "Z-8.000");
    EXPECT_EQ(fixedParamWord("rtp", 2), "RTP2.00");
    // The decimals depend on the full model name: three for 840D, four for 840D sl, three again
    // for 840D sl 5AX. Matching only the shared beginning of the name would break the third line.
    EXPECT_EQ(siemensNumberWord("840D", "rtp", -3), "RTP-3.000");
    EXPECT_EQ(siemensNumberWord("840D sl", "rtp", -3), "RTP-3.0000");
    EXPECT_EQ(siemensNumberWord("840D sl 5AX", "rtp", -3), "RTP-3.000");
    EXPECT_EQ(trimNumber("10.0000"), "10");
    EXPECT_EQ(trimNumber("1.2500"), "1.25");
    // Zeros are dropped only after a decimal point; without that condition 200 would shrink to 2.
    EXPECT_EQ(trimNumber("200"), "200");
    EXPECT_EQ(cycleDefinitionBlock(206, "TAPPING", {{"Q200", 3.0}, {"Q201", -8.0}}),
              "CYCL DEF 206 TAPPING\nQ200=3\nQ201=-8");
    // Keys are upper-cased, 1e21 keeps its exponent form, and a text value goes in without quotes.
    EXPECT_EQ(cycleDefinitionBlock(1, "X", {{"q1", 1e21}, {"Q2", 7}, {"Q3", "A"}}),
              "CYCL DEF 1 X\nQ1=1e+21\nQ2=7\nQ3=A");
    // Klartext: the speed on a TOOL CALL of the tool axis, then M3, M4 or M5.
    EXPECT_EQ(heidenhainSpindleCommand("stop", 500), "M5");
    EXPECT_EQ(heidenhainSpindleCommand("cw", 500), "TOOL CALL Z S500\nM3");
    EXPECT_EQ(heidenhainSpindleCommand("On", 500), "TOOL CALL Z S500\nM3");
    EXPECT_EQ(heidenhainSpindleCommand("ccw", 500), "TOOL CALL Z S500\nM4");
    EXPECT_EQ(plainText(Json::parse(R"({"code": "G999", "n": [1, 2.0, null, true]})")),
              "{code: G999, n: [1, 2.0, null, true]}");
    EXPECT_EQ(ControlCodes("VEXMOR", "KWM 5AX").displayName(), "VEXMOR KWM 5AX");
}

// Every model of the catalogue's nine brands has its row, and no row names a model the catalogue lacks.
TEST(ControllerModels, OneRowPerCatalogueModel)
{
    std::size_t count = 0;
    const ControllerModel* models = controllerModels(count);
    std::set<std::string> rows;
    // insert() reports false for a repeated key, so this also proves the rows unique. Only the
    // brand is upper-cased; model names must match the catalogue letter for letter.
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_TRUE(rows.insert(upper(models[i].brand) + "|" + models[i].model).second) << models[i].model;
    std::size_t catalogued = 0;
    for (const BrandProfile& profile : brandProfiles()) {
        if (std::string(profile.key) == "pal")
            continue;
        for (const ControlClassInfo& info : profile.models) {
            ++catalogued;
            EXPECT_TRUE(rows.count(upper(profile.word) + "|" + info.model))
                << profile.word << " " << info.model;
        }
    }
    // The loop above only proves that catalogue models have rows. Equal totals rule out surplus
    // rows, given that the catalogue lists no model twice; adding a model means raising both
    // numbers.
    EXPECT_EQ(catalogued, 84u);
    EXPECT_EQ(count, 84u);
    // A control without a row of its own writes plain ISO.
    EXPECT_EQ(ControlCodes("PAL", "CNC-DREHMASCHINE").generateDrillingCycle(10, 20, -5, 2, 200),
              "G81 X10.000 Y20.000 Z-5.000 R2.000 F200");
}

}  // namespace
