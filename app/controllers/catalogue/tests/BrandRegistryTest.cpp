#include "app/controllers/catalogue/BrandOrchestrator.h"
#include "app/controllers/catalogue/CNCBrandFactory.h"

#include <gtest/gtest.h>

#include <set>

using namespace dorvilex::controllers;

namespace {

BrandOrchestrator orchestrator(const std::string& key, const std::string& language = "en")
{
    auto found = CNCBrandFactory::orchestratorFor(key, language);
    EXPECT_TRUE(found.ok()) << key;
    return found.value();
}

std::string created(const std::string& key, const std::string& model)
{
    auto control = orchestrator(key).createControl(model, "it");
    return control ? control.value()->toString() : "error: " + control.error();
}

TEST(BrandRegistry, ImplementedBrandsAreFoundWhateverTheirCaseAndBlanks)
{
    for (const char* brand : {"FANUC", "fanuc", "DMG MORI", "dmg mori", "DmgMori", "VEXMOR", "PAL", "pal"})
        EXPECT_TRUE(CNCBrandFactory::isImplemented(brand)) << brand;
    for (const char* brand : {"dmg-mori", "FAGOR", ""})
        EXPECT_FALSE(CNCBrandFactory::isImplemented(brand)) << brand;

    EXPECT_FALSE(CNCBrandFactory::orchestratorFor("DMG MORI", "en").ok());
    EXPECT_EQ(CNCBrandFactory::orchestratorFor("DMG MORI", "en").error(),
              "Brand orchestrator for DMG MORI not found");
    EXPECT_STREQ(orchestrator("dmgmori").profile().orchestratorName, "DmgMoriBrand");
}

TEST(BrandRegistry, BrandInfosTellAvailabilityAndAvailableBrandsAreSorted)
{
    EXPECT_EQ(CNCBrandFactory::availableBrands(),
              (std::vector<std::string>{"DMG MORI", "FANUC", "HAAS", "HEIDENHAIN", "MAZAK", "MITSUBISHI",
                                        "OKUMA", "PAL", "SIEMENS", "VEXMOR"}));
    const auto infos = CNCBrandFactory::brandInfos();
    ASSERT_EQ(infos.size(), 11u);
    for (const auto& [key, info] : infos)
        EXPECT_EQ(info.status(), key == "FAGOR" ? "Planned" : "Available") << key;
    EXPECT_EQ(infos.front().second.toString(), "BrandInfo(FANUC: Available, Founded: 1958, HQ: Japan)");
    EXPECT_EQ(CNCBrandFactory::brandInfo("FAGOR")->toString(),
              "BrandInfo(FAGOR: Planned, Founded: 1960, HQ: Spain)");
    EXPECT_TRUE(CNCBrandFactory::brandInfo("DMG MORI"));
    EXPECT_FALSE(CNCBrandFactory::brandInfo("DMGMORI"));
}

TEST(BrandRegistry, CreatingAControlOfABrandWithoutOrchestratorNamesItsStatus)
{
    auto control = CNCBrandFactory::createControl("FAGOR", "8055");
    ASSERT_FALSE(control.ok());
    EXPECT_EQ(control.error(), "Brand FAGOR is not available. Status: Planned");
    EXPECT_EQ(CNCBrandFactory::createControl("ACME", "X").error(),
              "Brand ACME is not available. Status: Unknown");
}

TEST(BrandOrchestrators, ModelListsAndClassCountsAreThoseOfTheCatalogue)
{
    const std::vector<std::pair<std::string, std::size_t>> expected
        = {{"fanuc", 21},      {"siemens", 9},    {"haas", 7},    {"mazak", 7},  {"okuma", 8},
           {"heidenhain", 12}, {"mitsubishi", 9}, {"dmgmori", 7}, {"vexmor", 4}, {"pal", 2}};
    std::size_t classes = 0;
    std::set<int> ids;
    std::set<std::string> names;
    for (const auto& [key, count] : expected) {
        EXPECT_EQ(orchestrator(key).supportedControls().size(), count) << key;
        for (const ControlClassInfo& info : orchestrator(key).profile().models) {
            ++classes;
            EXPECT_TRUE(ids.insert(info.catalogueId).second) << info.model;
            EXPECT_TRUE(names.insert(info.className).second) << info.className;
        }
    }
    EXPECT_EQ(classes, 86u);
    auto list = orchestrator("haas").supportedControls();
    list.clear();
    EXPECT_EQ(orchestrator("haas").supportedControls().front(), "NGC");
}

TEST(BrandOrchestrators, ModelTextsNormaliseThroughAliasesAndCreateTheirClass)
{
    struct Case {
        const char* key;
        const char* model;
        const char* text;
    };
    const Case cases[] = {
        {"fanuc", " 31ib ", "Fanuc31iBControl(FANUC 31i-B v2.1.0-31i-B, 19 features)"},
        {"fanuc", "31I-B", "Fanuc31iBControl(FANUC 31i-B v2.1.0-31i-B, 19 features)"},
        {"fanuc", "30i", "Fanuc30IControl(FANUC 30i v2.1.0-30i, 2 features)"},
        {"fanuc", "31i-B5", "FANUC 31i-B5 (v2.1.0-31i-B5)"},
        {"siemens", "808D", "Sinumerik808DControl(SIEMENS 808D v2.1.0-808D, 5 features, Entry-Level)"},
        {"siemens", "840d", "Sinumerik840DControl(SIEMENS 840D v2.1.0-840D, 7 features, Legacy)"},
        {"siemens", "828d mill", "Sinumerik828DMillControl(SIEMENS 828D Mill v2.1.0-828D Mill)"},
        {"haas", "lathe", "Haas ST Series (v2.1.0-ST Series)"},
        {"pal", "CNC-FRÄSMASCHINE", "PAL CNC-FRÄSMASCHINE (v2.1.0-CNC-FRÄSMASCHINE)"},
        {"pal", "drehmaschine", "PAL CNC-DREHMASCHINE (v2.1.0-CNC-DREHMASCHINE)"},
        {"haas", "VF-4", "Haas VF-4 NGC (v2.1.0-VF-4 NGC)"},
        {"mazak", "SmoothX 5AX", "Mazak SmoothX 5AX (v2.1.0-SmoothX 5AX)"},
        {"okuma", "mb", "OKUMA OSP-P300M (v2.1.0-OSP-P300M)"},
        {"okuma", "mu", "OKUMA OSP-P500 5AX (v2.1.0-OSP-P500 5AX)"},
        {"mitsubishi", "m700", "Mitsubishi M70 (v2.1.0-M70)"},
        {"mitsubishi", "m700v", "Mitsubishi M80 (v2.1.0-M80)"},
        {"heidenhain", "tnc640", "HeidenhainTNC640Control(HEIDENHAIN TNC 640 v2.1.0-TNC 640)"},
        {"heidenhain", "TNC 640", "HeidenhainTNC640Control(HEIDENHAIN TNC 640 v2.1.0-TNC 640)"},
        {"dmgmori", "840d", "DMG MORI SIEMENS 840D (v2.1.0-SIEMENS 840D)"},
        {"dmgmori", "31i", "DMG MORI FANUC 31i (v2.1.0-FANUC 31i)"},
        {"vexmor", "KWL 2AX", "VEXMOR KWL 2AX (v2.1.0-KWL 2AX)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(created(c.key, c.model), c.text) << c.key << " " << c.model;
}

TEST(BrandOrchestrators, UnknownModelsFailWithTheModelAsGiven)
{
    EXPECT_EQ(created("haas", "VF5"),
              "error: Haas control VF5 is not supported. Available: NGC, Haas Control, "
              "Mini Mill, VF Series, ST Series, VF-4 NGC, UMC-750 5AX");
    EXPECT_EQ(
        created("fanuc", "30I").rfind("error: FANUC control 30I is not supported. Available: 0i-F, 0i-E", 0),
        0u);
    EXPECT_EQ(
        created("heidenhain", "tnc 640").rfind("error: HEIDENHAIN control tnc 640 is not supported.", 0), 0u);
    EXPECT_EQ(
        created("vexmor", "KWL 3AX"),
        "error: Controllo VEXMOR non supportato: KWL 3AX. Disponibili: KWL 2AX, KWL 5AX, KWM 3AX, KWM 5AX");
    EXPECT_EQ(created("vexmor", "kwl 2ax").rfind("error: Controllo VEXMOR non supportato: kwl 2ax.", 0), 0u);
    EXPECT_EQ(created("vexmor", " KWL 2AX").rfind("error: Controllo VEXMOR non supportato:  KWL 2AX.", 0),
              0u);
}

TEST(BrandOrchestrators, FeatureListsAndTextForms)
{
    auto fanuc = orchestrator("fanuc").createControl("31i-B", "it").value();
    ASSERT_EQ(fanuc->features().size(), 19u);
    EXPECT_EQ(fanuc->features().front(), "nano_interpolation");
    EXPECT_EQ(fanuc->features().back(), "thermal_compensation");
    EXPECT_EQ(fanuc->displayName(), "FANUC 31i-B");
    EXPECT_TRUE(orchestrator("haas").createControl("NGC", "it").value()->features().empty());
    EXPECT_EQ(orchestrator("fanuc").toString(), "FanucBrand(controls: 21, implemented: 21, language: en)");
    EXPECT_EQ(orchestrator("haas", "it").toString(), "HaasBrand(controls: 7, language: it)");
}

}  // namespace
