#include "app/controllers/catalogue/CatalogueControls.h"
#include "app/controllers/catalogue/CodeLists.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::controllers;
using cnc::MachineKind;

namespace {

TEST(CatalogueControls, ModelOfAControlName)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"FANUC Series 31i-B", "fanuc", "31i-B"},
        {"SIEMENS SINUMERIK 840D sl", "siemens", "SINUMERIK 840D sl"},
        {"FANUC", "fanuc", "31i-B"},
        {"FANUC", "siemens", "SINUMERIK 828D"},
        {"FANUC Series", "fanuc", "Series"},
        {"DMG MORI CELOS", "dmgmori", "CELOS"},
        {"HAAS VF Series", "haas", "VF Series"},
        {"My own lathe", "acme", "own lathe"},
        {"Lathe", "acme", "Standard"},
        {"Lathe", "mitsubishi", "MELDAS M70"},
    };
    for (const auto& [name, brand, model] : cases)
        EXPECT_EQ(modelFromControlName(name, brand), model) << name << " / " << brand;
}

TEST(CatalogueControls, MachineTypesBasedOnTextsAndDisplayNames)
{
    using T = cnc::MachineKind;
    const std::tuple<const char*, const char*, T> types[] = {
        {"haas", "ST Series", T::lathe},
        {"haas", "NGC", T::mill},
        {"siemens", "828D Mill", T::mill},
        {"siemens", "828D", T::lathe},
        {"vexmor", "KWM 3AX", T::mill},
        {"vexmor", "KWL 2AX", T::lathe},
        {"fanuc", "0i-MF", T::mill},
        {"fanuc", "0i-F", T::lathe},
        {"okuma", "GENOS", T::mill},
        {"okuma", "MULTUS", T::lathe},
        {"mitsubishi", "E70", T::lathe},
        {"dmgmori", "MAPPS", T::lathe},
        {"heidenhain", "MANUALplus 620", T::lathe},
        {"pal", "CNC-DREHMASCHINE", T::lathe},
        {"pal", "CNC-FRÄSMASCHINE", T::mill},
        {"pal", "cnc-fräsmaschine", T::mill},
        {"acme", "Standard", T::lathe},
    };
    for (const auto& [brand, model, type] : types)
        EXPECT_EQ(machineTypeFor(brand, model), type) << brand << " " << model;

    EXPECT_EQ(basedOnLabel("vexmor", "KWM 3AX"), "Fanuc 0i-MD");
    EXPECT_EQ(basedOnLabel("vexmor", "KWM 5AX"), "Heidenhain TNC 640");
    EXPECT_EQ(basedOnLabel("vexmor", "KWL 5AX"), "Fanuc 31i-B + live tooling");
    EXPECT_EQ(basedOnLabel("heidenhain", "TNC 640"), "Heidenhain KLARTEXT");
    EXPECT_EQ(basedOnLabel("fanuc", "16i"), "Fanuc 16i");
    EXPECT_EQ(basedOnLabel("dmgmori", "DMU 5AX"), "CELOS + Siemens 840D sl");
    EXPECT_FALSE(basedOnLabel("acme", "Standard"));

    EXPECT_EQ(controlDisplayName("FANUC", "0i-F"), "FANUC Series 0i-F");
    EXPECT_EQ(controlDisplayName("DMG MORI", "CELOS"), "DMG MORI CELOS");
    EXPECT_EQ(controlDisplayName("Acme Tools", "X"), "ACME TOOLS X");
    // The name its seeded control has, so the codes are found by it.
    EXPECT_EQ(controlDisplayName("PAL", "CNC-FRÄSMASCHINE"), "PAL CNC-FRÄSMASCHINE");
}

TEST(CatalogueControls, EveryControlKeepsAnIdOfItsOwn)
{
    EXPECT_EQ(catalogueControlId("fanuc", "0i-F"), 10000);
    EXPECT_EQ(catalogueControlId("fanuc", "31i-B5"), 10020);
    EXPECT_EQ(catalogueControlId("vexmor", "KWL 2AX"), 90000);
    // Not 90000 and up, where the maker's machines are.
    EXPECT_EQ(catalogueControlId("pal", "CNC-DREHMASCHINE"), 95000);
    EXPECT_EQ(catalogueControlId("pal", "CNC-FRÄSMASCHINE"), 95001);
    EXPECT_FALSE(catalogueControlId("fanuc", "99x"));
    // The user brands' "Standard" controls no longer share 90000 with the maker's first model.
    EXPECT_NE(userBrandControlId(12), 90000);
    EXPECT_NE(userBrandControlId(12), userBrandControlId(13));
    EXPECT_TRUE(isUserBrandControlId(userBrandControlId(12)));
    EXPECT_FALSE(isUserBrandControlId(90003));
    // What was stored under 90000 for a user brand still reaches its "Standard" control.
    EXPECT_EQ(legacyControlIds(userBrandControlId(12)), std::vector<std::int64_t>{90000});
    EXPECT_TRUE(legacyControlIds(10000).empty());
    EXPECT_EQ(currentControlId(90000, true, 12), userBrandControlId(12));
    EXPECT_EQ(currentControlId(90000, false, 9), 90000);
    EXPECT_EQ(currentControlId(10004, false, 2), 10004);
}

codes::Code code(const std::string& text)
{
    codes::Code c;
    c.type = "G";
    c.code = text;
    return c;
}

std::vector<std::string> texts(const std::vector<codes::Code>& list)
{
    std::vector<std::string> out;
    for (const auto& c : list)
        out.push_back(c.code);
    return out;
}

TEST(CodeLists, NumbersOrderAndMerge)
{
    EXPECT_EQ(codeNumber("G0"), 0);
    EXPECT_EQ(codeNumber("G01"), 1);
    EXPECT_EQ(codeNumber("G05.1"), 5);
    EXPECT_EQ(codeNumber("M198"), 198);
    EXPECT_EQ(codeNumber("CYCLE81"), 81);
    EXPECT_EQ(codeNumber("T"), 0);

    std::vector<codes::Code> list;
    for (const char* text : {"G10", "G0", "G17", "G2", "G1", "G4", "G3", "G05.1", "G05"})
        list.push_back(code(text));
    sortCodes(list);
    EXPECT_EQ(texts(list),
              (std::vector<std::string>{"G0", "G1", "G2", "G3", "G4", "G05", "G05.1", "G10", "G17"}));

    std::vector<codes::Code> merged = {code("G0")};
    addCodesIfMissing(merged, {code("g0"), code("G1"), code("G1")});
    EXPECT_EQ(texts(merged), (std::vector<std::string>{"G0", "G1"}));
}

TEST(CodeLists, RoutesAndSinumerikNames)
{
    const std::tuple<const char*, const char*, CodeRoute> routes[] = {
        {"FANUC Series 0i-F", "fanuc", CodeRoute::fanuc},
        {"fanuc on a siemens", "siemens", CodeRoute::fanuc},
        {"SIEMENS 828D", "siemens", CodeRoute::sinumerik},
        {"My 840D", "acme", CodeRoute::sinumerik},
        {"HAAS NGC", "haas", CodeRoute::haas},
        {"HEIDENHAIN TNC 640", "heidenhain", CodeRoute::heidenhain},
        {"My cell", "dmgmori", CodeRoute::dmgMori},
        {"My cell", "fanuc", CodeRoute::generic},
        {"MITSUBISHI M70", "mitsubishi", CodeRoute::mitsubishi},
        {"Meldas lathe", "acme", CodeRoute::mitsubishi},
        {"VEXMOR KWL 2AX", "vexmor", CodeRoute::vexmor},
        {"KWL special", "acme", CodeRoute::vexmor},
        {"PAL CNC-DREHMASCHINE", "pal", CodeRoute::pal},
        {"My trainer", "pal", CodeRoute::pal},
        {"Pal trainer", "acme", CodeRoute::pal},
        // "pal" inside a word is no brand.
        {"Principal lathe", "acme", CodeRoute::generic},
    };
    for (const auto& [name, brand, route] : routes)
        EXPECT_EQ(codeRouteFor(name, brand), route) << name;

    EXPECT_EQ(siemensControlName("SIEMENS SINUMERIK 828D"), "SINUMERIK 828D");
    EXPECT_EQ(siemensControlName("SIEMENS 840D sl"), "840D sl");
    EXPECT_EQ(siemensControlName("SINUMERIK"), "SINUMERIK ONE");
    EXPECT_EQ(siemensControlName("my 840D SL"), "SINUMERIK 840D sl");
    EXPECT_EQ(siemensControlName("808D Advanced trainer"), "SINUMERIK 808D ADVANCED");
}

TEST(CodeLists, FallbackCodesKeepWhatIsThere)
{
    CodeLists lists;
    lists.of("G")->push_back(code("G0"));
    ensureFallbackCodes(lists, 7);
    EXPECT_EQ(texts(lists.get("G")), (std::vector<std::string>{"G0", "G1"}));
    EXPECT_EQ(lists.get("G").front().descriptionEn, "") << "the list's own G0 stays";
    EXPECT_EQ(texts(lists.get("M")), (std::vector<std::string>{"M3", "M5"}));
    EXPECT_EQ(lists.get("M").front().controlId, 7);
    CodeLists siemens;
    ensureSiemensFallbackCodes(siemens, 1);
    EXPECT_EQ(texts(siemens.get("G")), (std::vector<std::string>{"G0", "G1", "G2", "G3"}));
    EXPECT_EQ(siemens.get("M").front().descriptionIt, "Mandrino orario");
}

}  // namespace
