#include "app/controllers/generation/tests/GenerationRows.h"

#include <gtest/gtest.h>

using dorvilex::controllers::ControlCodes;
using dorvilex::controllers::test::BlockRow;

namespace {

// The test page's hole: X10 Y20, bottom Z-5, retract plane R2, feed 200.
TEST(DrillingCycle, EveryFormWritesItsControlsBlock)
{
    const BlockRow cases[] = {
        {"named", "SIEMENS", "828D", "G0 X10.000 Y20.000\nCYCLE81(2.000, 0.000, 2, -5.000, , 0.1)"},
        {"named", "SIEMENS", "SINUMERIK ONE", "G0 X10.000 Y20.000\nCYCLE81(2.000, 0.000, 2, -5.000, , 0.1)"},
        {"named, 4 decimals", "SIEMENS", "840D sl",
         "G0 X10.0000 Y20.0000\nCYCLE81(2.0000, 0.0000, 2, -5.0000, , 0.1)"},
        {"short", "SIEMENS", "810D", "G0 X10.00 Y20.00\nCYCLE81(2.00, , , -5.00)"},
        {"short", "SIEMENS", "808D", "G0 X10.00 Y20.00\nCYCLE81(2.00, , , -5.00)"},
        {"positional", "SIEMENS", "828D Mill",
         "G0 X10.000 Y20.000\nCYCLE81(2.000, 0.000, 2, -5.000, , 0.10)"},
        {"positional", "SIEMENS", "840D sl 5AX",
         "G0 X10.000 Y20.000\nCYCLE81(2.000, 0.000, 2, -5.000, , 0.10)"},
        {"cycle 200", "HEIDENHAIN", "TNC 640",
         "CYCL DEF 200 DRILLING\nQ200=2\nQ201=-5\nQ206=200\nQ203=0\nQ204=50\nL X+10 Y+20 R0 FMAX\nCYCL CALL"},
        // The older TNCs drill with cycle 200 as well; there is no Klartext cycle 81.
        {"cycle 200 on an older TNC", "HEIDENHAIN", "TNC 426",
         "CYCL DEF 200 DRILLING\nQ200=2\nQ201=-5\nQ206=200\nQ203=0\nQ204=50\nL X+10 Y+20 R0 FMAX\nCYCL CALL"},
        {"cycle 200, pecking", "HEIDENHAIN", "TNC7",
         "CYCL DEF 200 DRILLING\nQ200=2\nQ201=-5\nQ206=200\nQ202=2\nQ210=0\nQ203=0\nQ204=50\n"
         "L X+10 Y+20 R0 FMAX\nCYCL CALL"},
        {"fixed conversational", "DMG MORI", "CELOS",
         "CYCL DEF 200 DRILLING\n  Q200=2.000 ;SET-UP CLEARANCE\n  Q201=-5.000 ;DEPTH\n"
         "  Q206=200 ;FEED RATE FOR PLUNGING\n  Q211=0 ;DWELL TIME AT BOTTOM\n  Q208=99999 ;RETRACT FEED "
         "RATE\n"
         "  Q203=+0 ;SURFACE COORDINATE\n  Q204=50 ;2ND SET-UP CLEARANCE\nCYCL CALL"},
        {"ISO", "FANUC", "31i-B", "G81 X10.000 Y20.000 Z-5.000 R2.000 F200"},
        {"ISO", "Haas", "NGC", "G81 X10.000 Y20.000 Z-5.000 R2.000 F200"},
        {"feed one decimal", "DMG MORI", "DMU 5AX", "G81 X10.000 Y20.000 Z-5.000 R2.000 F200.0"},
        {"feed whole or one decimal", "DMG MORI", "DMC 3AX", "G81 X10.000 Y20.000 Z-5.000 R2.000 F200"},
        {"two decimals", "Haas", "Mini Mill", "G81 X10.00 Y20.00 Z-5.00 R2.00 F200"},
        // A lathe feeds per revolution unless told otherwise: the lathe forms
        // first set feed per minute (G98, on OSP G94) for the F given per minute.
        {"no Y", "Mazak", "T-Plus", "G98\nG81 X10.000 Z-5.000 R2.000 F200"},
        {"lathe axial", "OKUMA", "OSP-E100L", "G94\nG74 Z-5.000 R2.000 F200.000"},
        {"lathe axial", "OKUMA", "OSP-P200L", "G94\nG74 Z-5.000 R2.000 F200.000"},
        {"lathe axial", "OKUMA", "MULTUS", "G94\nG74 Z-5.000 R2.000 F200.000"},
        {"lathe axial", "VEXMOR", "KWL 2AX", "G98\nG74 Z-5.000 R2.000 F200.000"},
        {"EDM", "Mitsubishi", "E70", "G81 X10.000 Y20.000 Z-5.000 R2.000 F200.0 (EDM drilling)"},
        {"AI EDM", "Mitsubishi", "E80", "G81 X10.000 Y20.000 Z-5.000 R2.0000 F200.00 (AI EDM drilling)"},
        {"CYCLE81 by depth", "DMG MORI", "CELOS X", "CYCLE81(2.000, 0, 2, -5.000)"},
        {"CYCLE81 by coordinates", "DMG MORI", "SIEMENS 840D",
         "G0 X10.000 Y20.000\nCYCLE81(2.000, 0.000, 2, -5.000)"},
    };
    for (const BlockRow& c : cases)
        EXPECT_EQ(c.codes().generateDrillingCycle(10, 20, -5, 2, 200), c.expected) << c;
}

TEST(DrillingCycle, FeedRoundingAndDepthSign)
{
    EXPECT_EQ(ControlCodes("FANUC", "31i-B").generateDrillingCycle(10, 20, -5, 2, 200.6),
              "G81 X10.000 Y20.000 Z-5.000 R2.000 F201");
    EXPECT_EQ(ControlCodes("DMG MORI", "DMU 5AX").generateDrillingCycle(10, 20, -5, 2, 200.6),
              "G81 X10.000 Y20.000 Z-5.000 R2.000 F200.6");
    EXPECT_EQ(ControlCodes("DMG MORI", "DMC 3AX").generateDrillingCycle(10, 20, -5, 2, 200.6),
              "G81 X10.000 Y20.000 Z-5.000 R2.000 F200.6");
    // The depth of the depth-only forms always points into the part, whatever sign it came with.
    EXPECT_EQ(ControlCodes("DMG MORI", "CELOS X").generateDrillingCycle(0, 0, 5, 2, 100),
              "CYCLE81(2.000, 0, 2, -5.000)");
    EXPECT_EQ(ControlCodes("DMG MORI", "CELOS X").generateDrillingCycle(0, 0, 0, 2, 100),
              "CYCLE81(2.000, 0, 2, 0.000)");
    // The ISO forms keep the sign they are given.
    EXPECT_EQ(ControlCodes("Haas", "ST Series").generateDrillingCycle(0, 0, 5, 2, 100),
              "G98\nG81 X0.000 Z5.000 R2.000 F100");
}

}  // namespace
