#include "app/milling/dialect_engines/MillingDialectFrame.h"
#include "app/milling/dialect_engines/PocketGenerators.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvilex::milling {
namespace {

// A pocket for a 10 mm cutter at a 5 mm stepover, finished in one go
// (machining 11), plunging at 150 and 2 mm above the surface at Z0.
template <class Pocket>
Pocket tenMillimetreCutter(int direction, double bottomZ, double plungeDepth, double millingFeed,
                           double retractZ)
{
    Pocket p;
    p.direction = direction;
    p.machining = 11;
    p.bottomZ = bottomZ;
    p.plungeFeed = 150;
    p.millingFeed = millingFeed;
    p.plungeDepth = plungeDepth;
    p.stepover = 5;
    p.retractZ = retractZ;
    p.clearance = 2;
    p.toolRadius = 5;
    return p;
}

RectPocket exampleRect()
{
    auto p = tenMillimetreCutter<RectPocket>(2, -6, 3, 500, 50);
    p.length = 40;
    p.width = 30;
    p.centreX = 50;
    p.centreY = 40;
    return p;
}

// The message the generator refuses with; "accepted" when it does not.
template <class Generate>
std::string refusalOf(Generate generate)
{
    try {
        generate();
    } catch (const TranslationFailure& f) {
        return f.error.message;
    }
    return "accepted";
}

std::vector<std::string> levelOf(const std::string& z)
{
    return {"G01 Z" + z + " F150.0", "G01 X45.0 Y40.0 F500.0", "G01 X55.0 Y40.0", "G01 X60.0 Y35.0",
            "G01 X40.0 Y35.0",       "G01 X40.0 Y45.0",        "G01 X60.0 Y45.0", "G01 X60.0 Y35.0",
            "G01 X65.0 Y30.0",       "G01 X35.0 Y30.0",        "G01 X35.0 Y50.0", "G01 X65.0 Y50.0",
            "G01 X65.0 Y30.0",       "G01 X50.0 Y40.0"};
}

TEST(RectPocket, ClockwiseSquarePocketOnTwoLevels)
{
    std::vector<std::string> expected{"G00 X50.0 Y40.0", "G00 Z2.0"};
    for (const char* z : {"-3.0", "-6.0"})
        for (const std::string& line : levelOf(z))
            expected.push_back(line);
    expected.emplace_back("G00 Z50.0");
    EXPECT_EQ(generateRectPocket(exampleRect()), expected);
}

TEST(RectPocket, CounterClockwiseRoundedOuterRing)
{
    RectPocket p = exampleRect();
    p.direction = 3;
    p.cornerRadius = 8;
    p.bottomZ = -3;
    p.plungeDepth = 0;
    const std::vector<std::string> lines = generateRectPocket(p);
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[2], "G01 Z-3.0 F150.0");
    const std::vector<std::string> outer(lines.end() - 11, lines.end() - 2);
    EXPECT_EQ(outer,
              (std::vector<std::string>{"G01 X65.0 Y33.0", "G01 X65.0 Y47.0", "G03 X62.0 Y50.0 R3.0",
                                        "G01 X38.0 Y50.0", "G03 X35.0 Y47.0 R3.0", "G01 X35.0 Y33.0",
                                        "G03 X38.0 Y30.0 R3.0", "G01 X62.0 Y30.0", "G03 X65.0 Y33.0 R3.0"}));
    EXPECT_EQ(lines.back(), "G00 Z50.0");
}

TEST(RectPocket, SizesAtTheToolDiameterAndRefusals)
{
    RectPocket p = exampleRect();
    p.length = 10;
    p.width = 10;
    p.centreX = 0;
    p.centreY = 0;
    p.plungeDepth = 0;
    // As wide and long as the cutter: plunge at the centre, no ring.
    EXPECT_EQ(generateRectPocket(p),
              (std::vector<std::string>{"G00 X0.0 Y0.0", "G00 Z2.0", "G01 Z-6.0 F150.0", "G01 X0.0 Y0.0",
                                        "G00 Z50.0"}));
    p.length = 30;
    const std::vector<std::string> slot = generateRectPocket(p);
    EXPECT_EQ(std::vector<std::string>(slot.begin() + 3, slot.end() - 1),
              (std::vector<std::string>{"G01 X-10.0 Y0.0 F500.0", "G01 X10.0 Y0.0", "G01 X-10.0 Y0.0",
                                        "G01 X10.0 Y0.0", "G01 X0.0 Y0.0"}));
    p.width = 9;
    EXPECT_EQ(refusalOf([&] { generateRectPocket(p); }), "POCKET3: tasca più stretta dell'utensile");
    p = exampleRect();
    p.sideAllowance = 20;
    EXPECT_EQ(refusalOf([&] { generateRectPocket(p); }), "POCKET3: sovrametallo FAL troppo grande");
}

TEST(RectPocket, RotationAndBoundedCounts)
{
    RectPocket p = exampleRect();
    p.rotation = 90;
    const std::vector<std::string> turned = generateRectPocket(p);
    EXPECT_EQ(turned[10], "G01 X60.0 Y55.0");  // (65, 30) about (50, 40)

    p = exampleRect();
    p.stepover = 1e-6;
    p.plungeDepth = 0;
    // 500 ring steps at most: 501 rings of at most 9 lines, one level.
    EXPECT_LE(generateRectPocket(p).size(), 501u * 9 + 6);

    p = exampleRect();
    p.plungeDepth = 1e-6;
    EXPECT_NE(refusalOf([&] { generateRectPocket(p); }).find("livelli"), std::string::npos);
}

TEST(DepthLevels, ByMachiningCode)
{
    EXPECT_EQ(pocketDepthLevels(2, -6, 0.5, 2, 0), (std::vector<double>{-6}));
    EXPECT_EQ(pocketDepthLevels(11, -6, 0.5, 2, 0), (std::vector<double>{-2, -4, -5.5}));
    EXPECT_EQ(pocketDepthLevels(0, -6, 0.5, 2, 0), (std::vector<double>{-2, -4, -5.5, -6}));
    EXPECT_EQ(pocketDepthLevels(1, -6, 0, 0, 0), (std::vector<double>{-6}));
    EXPECT_EQ(pocketDepthLevels(1, 2, 0, 1, 0), (std::vector<double>{2}));
}

TEST(CircularPocket, OneRingExampleAndNarrowRefusal)
{
    auto p = tenMillimetreCutter<CircularPocket>(3, -2, 2, 300, 10);
    p.radius = 10;
    EXPECT_EQ(generateCircularPocket(p),
              (std::vector<std::string>{"G00 X0.0 Y0.0", "G00 Z2.0", "G01 Z-2.0 F150.0",
                                        "G01 X5.0 Y0.0 F300.0", "G03 X-5.0 Y0.0 I-5.0 J0",
                                        "G03 X5.0 Y0.0 I5.0 J0", "G01 X0.0 Y0.0", "G00 Z10.0"}));
    p.radius = 20;
    p.bottomZ = -1;
    p.plungeDepth = 0;
    std::size_t rings = 0;
    for (const std::string& line : generateCircularPocket(p))
        rings += line.rfind("G01 X", 0) == 0 && line.find("Y0.0") != std::string::npos
                 && line != "G01 X0.0 Y0.0";
    EXPECT_EQ(rings, 3u);
    p.radius = 4;
    EXPECT_EQ(refusalOf([&] { generateCircularPocket(p); }), "POCKET4: tasca più stretta dell'utensile");
}

}  // namespace
}  // namespace dorvilex::milling
