// The machine's labels and the dialect of a program text, as tables.

#include "app/milling/programs/StartPrograms.h"
#include "app/milling/workspace/MachineIdentity.h"
#include "app/milling/workspace/ProgramDialect.h"

#include <gtest/gtest.h>

#include <optional>

namespace dorvilex::milling {
namespace {

TEST(MachineIdentity, BrandAndControlAsTheHeaderShowsThem)
{
    struct Case {
        int axes;
        std::optional<const char*> brand, control;
        bool mill;
        MachineIdentity expected;
    };
    const Case cases[] = {
        {5, "FANUC", "FANUC 31i-B", true, {"KWM 5AX", "FANUC", "31i-B"}},
        {5, std::nullopt, "SIEMENS SINUMERIK 840D sl", true, {"KWM 5AX", "SIEMENS", "SINUMERIK 840D sl"}},
        {5, "Vexmor", "KWM 5AX", true, {"KWM 5AX", "FANUC", "0i-MF"}},
        {5, std::nullopt, std::nullopt, true, {"KWM 5AX", "FANUC", "0i-MF"}},
        {5, "FANUC", "0i-MF", true, {"KWM 5AX", "FANUC", "0i-MF"}},
        {0, std::nullopt, "KWM 3AX", true, {"KWM 3AX", "FANUC", "0i-MF"}},
        {0, "   ", "Haas NGC", true, {"KWM ?AX", "HAAS", "NGC"}},
        {3, "HAAS", "NGC", true, {"KWM 3AX", "HAAS", "NGC"}},
        {3, "haas", "NGC", true, {"KWM 3AX", "HAAS", "NGC"}},
        {3, "FANUC", "FANUC", true, {"KWM 3AX", "FANUC", "FANUC"}},
        {2, "FANUC", "Serie 0i-TF (Tornio)", false, {"KWL 2AX", "FANUC", "Series 0i-F"}},
        {5, "HEIDENHAIN", "TNC 640", true, {"KWM 5AX", "HEIDENHAIN", "TNC 640"}},
    };
    for (const Case& c : cases) {
        const auto view = [](std::optional<const char*> t) -> std::optional<std::string_view> {
            if (!t)
                return std::nullopt;
            return std::string_view(*t);
        };
        EXPECT_EQ(machineIdentityFor(c.axes, view(c.brand), view(c.control), c.mill), c.expected)
            << c.brand.value_or("-") << " / " << c.control.value_or("-");
    }
}

TEST(MachineIdentity, LogoOfTheFirstBrandNamedElseTheMakers)
{
    const std::pair<std::optional<const char*>, const char*> cases[] = {
        {std::nullopt, "assets/logos/vexmor21.png"}, {"", "assets/logos/vexmor21.png"},
        {"Vexmor", "assets/logos/vexmor21.png"},     {"DMG MORI", "assets/logos/dmgmori1.png"},
        {"doosan", "assets/logos/doosan1.png"},      {"OKUMA and FANUC", "assets/logos/fanuc1.png"},
        {"Fagor 8065", "assets/logos/fago1.png"},    {"HEIDENHAIN", "assets/logos/heidenhain1.png"},
    };
    for (const auto& [brand, asset] : cases)
        EXPECT_EQ(brandLogoAsset(brand ? std::optional<std::string_view>(*brand) : std::nullopt), asset)
            << brand.value_or("none");
}

TEST(ProgramDialect, EachControlsTextIsToldApartFromIso)
{
    const std::pair<const char*, cnc::EngineDialect> cases[] = {
        {"O1000\nG0 X10 Y10\nG1 Z-2 F100\nM30\n", cnc::EngineDialect::fanuc},
        {"%_N_PART_MPF\nG0 X10\nM30\n", cnc::EngineDialect::siemens},
        {"G0 X0\nCYCLE81(10,0,2,-5)\nM30\n", cnc::EngineDialect::siemens},
        {"0 BEGIN PGM PART MM\n1 BLK FORM 0.1 Z X+0 Y+0 Z-20\n2 END PGM PART MM\n",
         cnc::EngineDialect::heidenhain},
        {"1 TOOL CALL 3 Z S2000\n2 L X+10 Y+0 FMAX\n", cnc::EngineDialect::heidenhain},
        // Klartext words inside a comment are no program of its.
        {"O1\n(TOOL CALL 1 AND FMAX)\nG0 X0\nM30\n", cnc::EngineDialect::fanuc},
    };
    for (const auto& [text, dialect] : cases)
        EXPECT_EQ(millingProgramDialect(text), dialect) << text;
}

TEST(ProgramDialect, TheBuiltInDemosByTheirFirstWord)
{
    EXPECT_TRUE(isBuiltInMillingDemo("  \n O1015 (DEMO)\nG0 X0"));
    EXPECT_TRUE(isBuiltInMillingDemo("%_N_DEMO_5AXIS_MPF\nM30"));
    EXPECT_TRUE(isBuiltInMillingDemo("0 BEGIN PGM O1015_HEIDENHAIN MM"));
    EXPECT_FALSE(isBuiltInMillingDemo("(O1015)\nG0 X0"));
    EXPECT_FALSE(isBuiltInMillingDemo(""));
    EXPECT_EQ(millingProgramDialect(millingSampleProgram().toStdString()), cnc::EngineDialect::fanuc);
}

}  // namespace
}  // namespace dorvilex::milling
