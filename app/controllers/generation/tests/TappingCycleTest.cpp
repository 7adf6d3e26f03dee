/*
 * Fixes the exact block that generateTappingCycle writes for each control form. The table sends
 * one and the same hole through different models, so the differences between rows come from the
 * model alone: which words appear, how many decimals they have, and whether the feed is given per
 * revolution or per minute. The second test changes the numbers instead, to reach signs, zeros and
 * whole values that the common hole does not show.
 */
#include "app/controllers/generation/tests/GenerationRows.h"

#include <gtest/gtest.h>

using dorvilex::controllers::ControlCodes;
using dorvilex::controllers::test::BlockRow;

namespace {

// Spindle 500, hole at X10 Y20, bottom Z-8, pitch 1.25: the feed is 625 mm/min,
// the work plane Z0; clearances and retract planes lie above it.
TEST(TappingCycle, EveryVariantWritesItsControlsForm)
{
    // The feed word shows which unit a form uses. Per revolution it is the pitch itself, F1.250;
    // per minute it is speed times pitch, 500 × 1.25 = 625, written as F625, F625.0 or F625.000.
    // Decimals differ as well: the same pitch ends T20 as 1.25000, T21 as 1.25 and T22, which
    // keeps one decimal, as 1.3. The empty places between commas in CYCLE84 hold the position of
    // later parameters, so none of them may be dropped.
    const BlockRow cases[] = {
        {"T1", "VEXMOR", "KWL 2AX", "G32 Z-8.000 F1.250"},
        {"T2", "VEXMOR", "KWL 5AX", "G99 G84 Z-8.000 R2.0 F1.250 S500"},
        {"T3", "FANUC", "31i-B", "G95 G84 X10.000 Y20.000 Z-8.000 R2.0 F1.250 S500"},
        {"T3", "Haas", "NGC", "G95 G84 X10.000 Y20.000 Z-8.000 R2.0 F1.250 S500"},
        {"T4", "VEXMOR", "KWM 5AX", "G94 G84 X10.000 Y20.000 Z-8.000 F625 S500"},
        {"T5", "FANUC", "0i-F", "G94 G84 X10.000 Y20.000 Z-8.000 F625.0 S500"},
        {"T6", "OKUMA", "GENOS", "G94 G84 X10.000 Y20.000 Z-8.000 R5.000 F625.0 S500"},
        {"T7", "OKUMA", "OSP-P300M", "G94 G84 X10.000 Y20.000 Z-8.000 R2.000 F625.000 S500"},
        {"T8", "Mazak", "Fusion 640", "G94 G84 X10.00 Y20.00 Z-8.00 F625 S500"},
        {"T9", "Mazak", "T-Plus", "G99 G84 X10.000 Z-8.000 F1.250 S500"},
        // OSP's lathe taps with thread passes, in and (spindle reversed) out to R5.
        {"T10", "OKUMA", "OSP-P200L",
         "G00 X10.000 Z5.000\nG97 S500 M03\nG95\nG33 Z-8.000 F1.250\nM04\nG33 Z5.000 F1.250\nM03"},
        {"T11", "Mitsubishi", "E70", "(EDM - No tapping cycle available)"},
        {"T12", "DMG MORI", "CELOS",
         "CYCL DEF 206 TAPPING\n  Q200=2 ;SET-UP CLEARANCE\n  Q201=-8.000 ;DEPTH\n"
         "  Q206=625 ;FEED RATE FOR PLUNGING\n  Q211=0 ;DWELL TIME AT BOTTOM\n"
         "  Q203=+0 ;SURFACE COORDINATE\n  Q204=50 ;2ND SET-UP CLEARANCE\nCYCL CALL"},
        {"T13", "HEIDENHAIN", "TNC 426",
         "CYCL DEF 207 RIGID TAPPING NEW\nQ200=2\nQ201=-8\nQ239=1.25\nQ203=0\nQ204=50\nL X+10 Y+20 R0 "
         "FMAX\nCYCL CALL"},
        {"T14", "HEIDENHAIN", "TNC 640",
         "CYCL DEF 206 TAPPING\nQ200=2\nQ201=-8\nQ206=625\nQ211=0\nQ203=0\nQ204=50\nL X+10 Y+20 R0 "
         "FMAX\nCYCL CALL"},
        {"T15", "HEIDENHAIN", "TNC7",
         "TOOL CALL Z S500\nM3\nCYCL DEF 206 TAPPING\nQ200=2\nQ201=-8\nQ206=625\nQ211=0\nQ203=0\nQ204=50\n"
         "L X+10 Y+20 R0 FMAX\nCYCL CALL"},
        {"T16", "DMG MORI", "CELOS X", "CYCLE84(5.000, 0, 2, -8.000, , 0, 3, , 1.250, 0, 500, 500)"},
        {"T17", "DMG MORI", "SIEMENS 840D",
         "G0 X10.000 Y20.000\nCYCLE84(5.000, 0.000, 2, -8.000, , , , , 1.25)"},
        {"T18", "SIEMENS", "828D",
         "S500 M3\nG0 X10.000 Y20.000\nCYCLE84(5.000, 0.000, 2, -8.000, , 0.5, , , 1.250)"},
        {"T18", "SIEMENS", "808D ADVANCED",
         "S500 M3\nG0 X10.000 Y20.000\nCYCLE84(5.000, 0.000, 2, -8.000, , 0.5, , , 1.250)"},
        {"T19", "SIEMENS", "840D sl",
         "S500 M3\nG0 X10.0000 Y20.0000\n"
         "CYCLE84(5.0000, 0.0000, 2, -8.0000, , 0.5, 3, , 1.250)"},
        {"T20", "SIEMENS", "SINUMERIK ONE",
         "S500 M3\nG0 X10.000 Y20.000\n"
         "CYCLE84(5.000, 0.000, 2, -8.000, , 0.5, 3, , 1.25000)"},
        {"T21", "SIEMENS", "808D", "S500 M3\nG0 X10.00 Y20.00\nCYCLE84(5.00, , , -8.00, , , , , 1.25)"},
        {"T22", "SIEMENS", "810D", "S500 M3\nG0 X10.00 Y20.00\nCYCLE84(5.00, , , -8.00, , , , , 1.3)"},
        {"T23", "SIEMENS", "828D Mill",
         "S500 M3\nG0 X10.000 Y20.000\nCYCLE84(5.000, 0.000, 2, -8.000, , 0.5, , , 1.250)"},
        {"T23", "SIEMENS", "840D sl 5AX",
         "S500 M3\nG0 X10.000 Y20.000\nCYCLE84(5.000, 0.000, 2, -8.000, , 0.5, , , 1.250)"},
    };
    // The arguments are spindle speed, X, Y, bottom Z and pitch, in that order. They are plain
    // numbers, so a swap would compile and show only in the text.
    for (const BlockRow& c : cases)
        EXPECT_EQ(c.codes().generateTappingCycle(500, 10.0, 20.0, -8.0, 1.25), c.expected) << c;
}

TEST(TappingCycle, EdgeValues)
{
    // A depth of -0 and a stopped spindle (feed per minute pitch × 0).
    EXPECT_EQ(ControlCodes("DMG MORI", "CELOS X").generateTappingCycle(500, 10, 20, -0.0, 1.25),
              "CYCLE84(5.000, 0, 2, 0.000, , 0, 3, , 1.250, 0, 500, 500)");
    // 0 × 1.25 gives a feed of 0, which is written out and not refused. This form has no decimals,
    // so it reads F0.
    EXPECT_EQ(ControlCodes("VEXMOR", "KWM 5AX").generateTappingCycle(0, 10, 20, -8, 1.25),
              "G94 G84 X10.000 Y20.000 Z-8.000 F0 S0");
    // The same product in a form with one decimal reads F0.0.
    EXPECT_EQ(ControlCodes("FANUC", "0i-F").generateTappingCycle(0, 10, 20, -8, 1.25),
              "G94 G84 X10.000 Y20.000 Z-8.000 F0.0 S0");
    // The numbers are arbitrary, even a bottom above zero, because the fixed remark uses none of
    // them.
    EXPECT_EQ(ControlCodes("Mitsubishi", "E80").generateTappingCycle(1, 2, 3, 4, 5),
              "(EDM - No tapping cycle available)");
    // The shortest text of the pitch; whole values keep ".0".
    EXPECT_EQ(ControlCodes("DMG MORI", "SIEMENS 840D").generateTappingCycle(500, 10, 20, -8, 1.0),
              "G0 X10.000 Y20.000\nCYCLE84(5.000, 0.000, 2, -8.000, , , , , 1.0)");
    // Coordinates on the L line carry a sign even at zero, so 0 becomes Y+0. Whole depths lose
    // their fraction, giving Q201=-12. The pitch goes out directly as Q239, and the speed of 400
    // appears nowhere in this block.
    EXPECT_EQ(ControlCodes("HEIDENHAIN", "TNC 430").generateTappingCycle(400, -5.5, 0, -12, 1.5),
              "CYCL DEF 207 RIGID TAPPING NEW\nQ200=2\nQ201=-12\nQ239=1.5\nQ203=0\nQ204=50\nL X-5.5 Y+0 R0 "
              "FMAX\nCYCL CALL");
    // A depth given without its sign still taps downwards on the conversational fixed form.
    EXPECT_NE(
        ControlCodes("DMG MORI", "CELOS").generateTappingCycle(500, 0, 0, 8, 1.25).find("Q201=-8.000 ;DEPTH"),
        std::string::npos);
}

}  // namespace
