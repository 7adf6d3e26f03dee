/*
 * Checks the Marlin writer's text and cost figures against hand-worked values. The number test
 * calls the formatter alone; the others drive a writer with default settings in print order and
 * compare what text() has gathered. Calls on one writer share state: head position, feed rate and
 * height carry over, so reordering them changes later lines.
 */
#include "app/printer/slicer/MarlinGcodeWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace dorvilex::printer {
namespace {

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST(MarlinWriter, NumbersLoseTrailingZerosAndNegativeZero)
{
    // Rounding comes before trimming: 399.99999 at 3 decimals becomes 400.000, then 400. Only
    // zeros behind a decimal point go, so 2400 at 0 decimals keeps its own.
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {{12.5, 3, "12.5"},      {20.0, 3, "20"}, {2400.0, 0, "2400"}, {-0.0001, 3, "0"},
                 {0.13719, 4, "0.1372"}, {1.0, 2, "1"},   {-3.25, 3, "-3.25"}, {399.99999, 3, "400"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatGcodeNumber(c.value, c.decimals), c.text) << c.value;
}

TEST(MarlinWriter, HeaderIsTheFixedStartSequenceWithAMangledName)
{
    // The accented letter is two bytes in UTF-8 but yields one underscore, so with its two
    // brackets it makes three.
    MarlinGcodeWriter writer(SlicerSettings{}, "Pezzo#1 (\xC3\xA8)-v2.stl");
    writer.header(67, 20.0, 20.04, 20.0);
    // Both heaters are set without waiting (M140, M104) before homing and waited for (M190, M109)
    // after it, so they warm up while the axes home.
    const std::vector<std::string> expected = {
        "; DORVILEX KWP-800 - mini-slicer (Marlin 2.x)",
        "; model: Pezzo_1 ___-v2.stl",
        "; size: 20 x 20 x 20 mm, 67 layers of 0.3 mm",
        "; line width 1.1 mm, 2 perimeters, infill 20 %, solid top 3 / bottom 3",
        "M117 Printing Pezzo_1 ___-v2.stl",
        "T0",
        "M140 S60            ; bed",
        "M104 S210           ; nozzle",
        "G90                 ; absolute positioning",
        "M83                 ; relative extrusion",
        "G21                 ; millimetres",
        "G28                 ; home all axes",
        "M190 S60            ; wait for bed",
        "M109 S210           ; wait for nozzle",
        "M107                ; fan off for the first layer",
        "G92 E0",
    };
    EXPECT_EQ(linesOf(writer.text()), expected);
}

TEST(MarlinWriter, MovesRetractOnlyPastTenMillimetresAndCarryFeedOnce)
{
    SlicerSettings settings;
    MarlinGcodeWriter writer(settings, "m");
    writer.layer(0, 0.3);
    // 10 mm exactly: no retraction. Two extrusions at one speed: one F.
    SlicePath open{{10.0, 0.0, 20.0, 0.0, 20.0, 0.00005, 20.0, 0.00009}, false, 20.0};
    PathCost cost = writer.path(open);
    // A closed path gets an edge back to its first point: 14.142 mm · 0.137198 = E1.9403. The next
    // travel is therefore measured from 20,10.
    SlicePath loop{{20.0, 10.0, 30.0, 10.0, 30.0, 20.0}, true, 40.0};
    const PathCost loopCost = writer.path(loop);
    // 10.01 mm away: retract, travel, undo, extrude.
    SlicePath far{{20.0, 20.01, 40.0, 20.01}, false, 60.0};
    const PathCost farCost = writer.path(far);
    writer.layer(1, 0.6);
    // The fan starts at layer index 2, not 1. The end lift then adds 10 mm to this height: 0.9
    // gives Z10.9.
    writer.layer(2, 0.9);
    writer.end();
    const std::vector<std::string> expected = {
        ";LAYER:0",
        "G1 Z0.3 F600",
        "G0 X10 Y0 F9000",
        "G1 X20 Y0 E1.372 F1200",
        // The 0.00005 mm hop and the travel back to it write nothing.
        "G0 X20 Y10 F9000",
        "G1 X30 Y10 E1.372 F2400",
        "G1 X30 Y20 E1.372",
        "G1 X20 Y10 E1.9403",
        "G1 E-1 F1800",
        "G0 X20 Y20.01 F9000",
        "G1 E1 F1800",
        "G1 X40 Y20.01 E2.744 F3600",
        ";LAYER:1",
        "G1 Z0.6 F600",
        ";LAYER:2",
        "G1 Z0.9 F600",
        "M106 S255           ; fan on",
        "; end of print",
        "M107                ; fan off",
        "M104 S0             ; nozzle off",
        "M140 S0             ; bed off",
        "G1 Z10.9 F600",
        "G0 X0 Y0 F9000",
        "M84                 ; motors off",
        "M30",
    };
    EXPECT_EQ(linesOf(writer.text()), expected);
    // ePerMm = 1.1 · 0.3 / (π · 1.75² / 4) = 0.137198 mm of filament per mm.
    EXPECT_NEAR(cost.filamentMm, 1.37198, 1e-4);
    EXPECT_NEAR(cost.seconds, 10.0 / 150.0 + 10.0 / 20.0, 1e-4);
    EXPECT_NEAR(loopCost.filamentMm, 0.137198 * (20.0 + 10.0 * std::sqrt(2.0)), 1e-4);
    // The expected time counts travel and extrusion only, not the retraction and its undo.
    EXPECT_NEAR(farCost.seconds, 10.01 / 150.0 + 20.0 / 60.0, 1e-6);
}

TEST(MarlinWriter, EndLiftStopsAtMaxZ)
{
    MarlinGcodeWriter writer(SlicerSettings{}, "m");
    // 895 plus the 10 mm lift would be 905, so the height is held at 900.
    writer.layer(5, 895.0);
    writer.end();
    EXPECT_NE(writer.text().find("G1 Z900 F600\n"), std::string::npos);
}

}  // namespace
}  // namespace dorvilex::printer
