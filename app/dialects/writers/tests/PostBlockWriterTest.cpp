// The block, comment and number forms of generated programs, against values
// worked by hand.
#include "app/dialects/writers/PostBlockWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dorvilex::dialects {
namespace {

// The control text stays empty, so the cases pick their forms by the dialect word alone. Comments
// come out in English unless a case asks for Italian.
PostBlockWriter writer(const char* word, PostLanguage language = PostLanguage::english)
{
    return PostBlockWriter(word, "", language);
}

TEST(PostBlockWriter, NumberForms)
{
    // Rounding and trimming are checked on the same value. 2.0005 and -2.0005 are halves and must
    // move away from zero alike, to 2.001 and -2.001, while 0.0004 is under half a thousandth and
    // drops to zero. The sign of -0.0 survives in the three-decimal form but not in the trimmed
    // one, which gives a plain "0".
    const struct {
        double value;
        const char* three;
        const char* trimmed;
    } rows[] = {
        {52, "52.000", "52"},       {-0.5, "-0.500", "-0.5"},
        {0.08, "0.080", "0.08"},    {6, "6.000", "6"},
        {12.5, "12.500", "12.5"},   {0, "0.000", "0"},
        {0.0004, "0.000", "0"},     {-0.0, "-0.000", "0"},
        {2.0005, "2.001", "2.001"}, {-2.0005, "-2.001", "-2.001"},
    };
    for (const auto& row : rows) {
        // The expectations below do not stop the loop, so the trace tells which value a failure
        // belongs to.
        SCOPED_TRACE(row.value);
        EXPECT_EQ(formatPostNumber(row.value), row.three);
        EXPECT_EQ(trimmedPostNumber(row.value), row.trimmed);
    }
    // Padding goes up to the decimals asked for. The F words of the thread cycles below expect
    // four decimals as well.
    EXPECT_EQ(fixedPostNumber(1.5, 4), "1.5000");
    EXPECT_EQ(formatPostNumber(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

TEST(PostBlockWriter, ProfilesAndProgramNumbers)
{
    // A model name after the brand must not hide the brand, and the case of the letters must not
    // matter: "Haas" and "haas" both have to reach the same profile.
    EXPECT_EQ(postProfileFor("Haas ST-20").dialect, PostDialectId::haas);
    EXPECT_EQ(postProfileFor("Haas").programDigits, 5);
    EXPECT_TRUE(postProfileFor("haas").oneBlockThreadCycle);
    EXPECT_EQ(postProfileFor("Sinumerik 840D").dialect, PostDialectId::siemens);
    EXPECT_EQ(postProfileFor("Mori Seiki").dialect, PostDialectId::dmgMori);
    EXPECT_EQ(postProfileFor("PAL").dialect, PostDialectId::pal);
    // A word that merely begins with "pal" is not PAL. Matching by prefix would take "palmer" out
    // of the FANUC fallback.
    EXPECT_EQ(postProfileFor("palmer").dialect, PostDialectId::fanuc);
    EXPECT_EQ(postProfileFor("").dialect, PostDialectId::fanuc);
    // The default profile is FANUC with four digits, so 12 is padded to 0012; the five digits of
    // the HAAS profile make it 00012 in the last case.
    const PostProfile fanuc;
    EXPECT_EQ(normalizeProgramNumber("O12", fanuc), "O0012");
    // A missing O is added and the part after the point is kept, whereas a leading % in the next
    // case stays and is not replaced by O.
    EXPECT_EQ(normalizeProgramNumber("0012.01", fanuc), "O0012.01");
    EXPECT_EQ(normalizeProgramNumber("%0", fanuc), "%0000");
    EXPECT_EQ(normalizeProgramNumber("ABC", fanuc), "ABC");
    EXPECT_EQ(normalizeProgramNumber("O12", postProfileFor("haas")), "O00012");
}

TEST(PostBlockWriter, ProgramHeadsAndEnds)
{
    // The channel becomes the two-digit suffix on the ISO forms and replaces one already in the
    // name: O1234.5 on channel 2 gives O1234.02. PAL keeps its own suffix, so O12.5 stays %12.5 on
    // channel 2, and an empty name there falls back to %1. An empty title takes the default text
    // on FANUC but is left out on PAL. The spaces and the capital in " Siemens " check that the
    // word is trimmed and lower-cased.
    const struct {
        const char* word;
        const char* name;
        const char* title;
        int channel;
        const char* head;
    } rows[] = {
        // The program number "O12" is not doubled into "OO12".
        {"fanuc", "O12", "SHAFT", 1, "O0012.01 (SHAFT - CHANNEL 1)\n"},
        {"fanuc", "O1234.5", "SHAFT", 2, "O1234.02 (SHAFT - CHANNEL 2)\n"},
        {"fanuc", "", "", 1, ".01 (PROGRAM GENERATED AUTOMATICALLY - CHANNEL 1)\n"},
        {"haas", "O12", "A", 1, "O00012.01 (A - CHANNEL 1)\n"},
        {"pal", "O12", "shaft", 1, "%12.1 (SHAFT)\n(CHANNEL 1)\n"},
        {"pal", "O12.5", "", 2, "%12.5\n(CHANNEL 2)\n"},
        {"pal", "", "", 1, "%1.1\n(CHANNEL 1)\n"},
        {" Siemens ", "O1234", "CAD CAM", 1, "%_N_PROG_1234_MPF\n; CAD CAM\n; CHANNEL: 1\n;\n"},
        {"siemens", "", "", 1, "%_N__MPF\n; \n; CHANNEL: 1\n;\n"},
        {"heidenhain", "O1", "", 1,
         "PROGRAM HEAD\n#MATERIAL     Steel\n#SLIDE        $1\n#UNIT         Metric\n\n[]\n[CHANNEL: 1]\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.word);
        EXPECT_EQ(writer(row.word).programHead(row.name, row.title, row.channel), row.head);
    }
    // The language has to change both the default title and the channel word.
    EXPECT_EQ(writer("fanuc", PostLanguage::italian).programHead("O1", "", 1),
              "O0001.01 (PROGRAMMA GENERATO AUTOMATICAMENTE - CANALE 1)\n");
    // Unlike the heads, the ends carry no final line break. PAL goes to the tool change point
    // before M30, and two dialects need a closing line after it.
    EXPECT_EQ(writer("siemens").programEnd(), "M30 ; PROGRAM END\n%");
    EXPECT_EQ(writer("heidenhain").programEnd(), "M30 [PROGRAM END]\nEND");
    EXPECT_EQ(writer("pal").programEnd(), "G14 H0\nM30 (PROGRAM END)");
    EXPECT_EQ(writer("okuma").programEnd(), "M30 (PROGRAM END)");
}

TEST(PostBlockWriter, CommentsToolsSpindleAndDoors)
{
    EXPECT_EQ(writer("siemens").comment("X"), "; X");
    EXPECT_EQ(writer("heidenhain").comment("X"), "[X]");
    EXPECT_EQ(writer("okuma").comment("X"), "(X)");
    // The number is written twice, with at least two digits each time: 3 gives 0303 and 123 widens
    // to 123123 without being cut.
    EXPECT_EQ(writer("fanuc").toolCall(3, "T"), "T0303 (T)");
    EXPECT_EQ(writer("fanuc").toolCall(12, "T"), "T1212 (T)");
    EXPECT_EQ(writer("fanuc").toolCall(123, "T"), "T123123 (T)");
    EXPECT_EQ(writer("siemens").toolCall(3, "T"), "T3 D1 ; T");
    EXPECT_EQ(writer("pal").toolCall(3, "T"), "G14 H0\nT3 (T)");
    // Constant surface speed adds a second block for the speed limit, and its code depends on the
    // dialect: G50 here, G26 and G92 further down. With a fixed speed, as in the G97 case, no
    // limit block is written.
    EXPECT_EQ(writer("fanuc", PostLanguage::italian).spindleStart(false, true, 200, 3000),
              "G96 S200 M04 (VEL. TAGLIO 200 m/min)\nG50 S3000 (LIMITE GIRI)");
    EXPECT_EQ(writer("siemens").spindleStart(true, false, 120, 0), "G97 S120 M03 ; 120 giri/min");
    EXPECT_EQ(writer("heidenhain").spindleStart(false, true, 180, 2500),
              "G96 S180 M04 [CUTTING SPEED 180 m/min]\nG26 S2500 [SPEED LIMIT]");
    EXPECT_EQ(writer("pal").spindleStart(false, true, 180, 2500),
              "G96 S180 M04 (CUTTING SPEED 180 m/min)\nG92 S2500 (SPEED LIMIT)");
    EXPECT_EQ(writer("fanuc").doorOpen(), "M84 (DOOR OPEN)");
    // An unknown word takes the FANUC profile, so it gets the door codes too, while the dialects
    // in the loop below must return empty text.
    EXPECT_EQ(writer("whatever").doorClose(), "M85 (DOOR CLOSE)");
    for (const char* word : {"haas", "mazak", "siemens", "pal"}) {
        EXPECT_EQ(writer(word).doorOpen(), "") << word;
        EXPECT_EQ(writer(word).doorClose(), "") << word;
    }
    EXPECT_EQ(writer("okuma").feedPerRevolution(), "G95 (FEED MM/REV)");
    // The live tool stops with M25 (M24 turns it in reverse).
    EXPECT_EQ(writer("fanuc").liveToolOn(2000), "M23 S2000 P3 (LIVE TOOL ON)");
    EXPECT_EQ(writer("fanuc").liveToolOff(), "M25 (LIVE TOOL OFF)");
    // A comment never holds its own closing sign.
    EXPECT_EQ(writer("fanuc").comment("GROOVING TOOL (PARTING)"), "(GROOVING TOOL [PARTING])");
    // The inner signs are swapped for the other kind, here square for round. A comment opened by a
    // semicolon runs to the line end and has no closing sign, so its text stays as it is.
    EXPECT_EQ(writer("heidenhain").comment("A [B]"), "[A (B)]");
    EXPECT_EQ(writer("siemens").comment("A (B)"), "; A (B)");
    EXPECT_EQ(writer("haas").feedPerRevolution(), "G99 (FEED MM/REV)");
    EXPECT_EQ(writer("pal").feedPerMinute(), "G94 (FEED MM/MIN)");
}

TEST(PostBlockWriter, ArcsTakeTheRadiusNegativeOverHalfATurn)
{
    // The bar end rounded from X30 Z0 to X40 Z-5 about X30 Z-5: a quarter, G03.
    EXPECT_EQ(writer("fanuc").arc(false, 30, 0, 30, -5, 40, -5, 0.1), "G03 X40.000 Z-5.000 R5.000 F0.100");
    // The same quarter arc, with the radius under another address for each control. X is a
    // diameter, so X30 to X40 is 5 in radius, equal to the 5 travelled in Z.
    EXPECT_EQ(writer("siemens").arc(false, 30, 0, 30, -5, 40, -5, 0.1), "G3 X40.000 Z-5.000 CR=5.000 F0.100");
    EXPECT_EQ(writer("okuma").arc(false, 30, 0, 30, -5, 40, -5, 0.1), "G03 X40.000 Z-5.000 L5.000 F0.100");
    // About X20 Z-10, radius 5, from the top (X30 Z-10) to the +Z side
    // (X20 Z-5): clockwise a quarter, counter-clockwise three quarters.
    EXPECT_EQ(writer("fanuc").arc(true, 30, -10, 20, -10, 20, -5, 0.1), "G02 X20.000 Z-5.000 R5.000 F0.100");
    // Start, centre and end match the case above and the direction alone differs. The sweep
    // becomes 270°, past the half turn, and the radius turns negative.
    EXPECT_EQ(writer("fanuc").arc(false, 30, -10, 20, -10, 20, -5, 0.1),
              "G03 X20.000 Z-5.000 R-5.000 F0.100");
    EXPECT_EQ(writer("siemens").arc(false, 30, -10, 20, -10, 20, -5, 0.1),
              "G3 X20.000 Z-5.000 CR=-5.000 F0.100");
}

TEST(PostBlockWriter, SetupThreadAndDrillCycles)
{
    EXPECT_EQ(
        writer("haas").setupBlock(54),
        "G40 G80 (CANCEL OFFSETS AND CYCLES)\nG21 (METRIC)\nG18 (XZ PLANE)\nG99 (FEED PER REVOLUTION)\nG54 "
        "(WORK OFFSET)");
    // The work offset number does not appear in this form: the 54 passed in leaves no trace in the
    // text.
    EXPECT_EQ(writer("heidenhain").setupBlock(54), "MACHINING\n[WORK OFFSET: ACTIVE ON THE MACHINE]");
    // M24x2 between Z-5 and Z-35: h = 1.299, minor 21.402.
    EXPECT_EQ(writer("fanuc").threadCycle("M24x2", 300, 1299, -35, 21.402, 2, -5),
              "(FILETTATURA M24x2)\nG76 P011160 Q50 R0.050\nG76 X21.402 Z-35.000 R0.000 P1299 Q300 F2.0000");
    // Cut depths come in as microns. FANUC repeats them as integers (P1299, Q300), while this form
    // wants millimetres, 1299 becoming K1.299 and 300 becoming D0.300. The profile's single-block
    // cycle also drops the first G76 line.
    EXPECT_EQ(writer("haas").threadCycle("M24x2", 300, 1299, -35, 21.402, 2, -5),
              "(FILETTATURA M24x2)\nG76 X21.402 Z-35.000 K1.299 D0.300 F2.0000 A60");
    // (1.299 / 0.3)² = 18.75: 19 passes.
    EXPECT_EQ(writer("siemens").threadCycle("M24x2", 300, 1299, -35, 21.402, 2, -5),
              "; THREAD M24x2\nCYCLE97(2.000,,-5.000,-35.000,24.000,24.000,3,1,1.299,0,30,0,19,1,3,1)");
    EXPECT_EQ(writer("okuma").threadCycle("M24x2", 300, 1299, -35, 21.402, 2, -5),
              "(FILETTATURA M24x2)\nG71 X21.402 Z-35.000 B60 D0.300 U0.050 H1.299 F2.0000 M33");
    EXPECT_EQ(writer("heidenhain").threadCycle("M24x2", 300, 1299, -35, 21.402, 2, -5),
              "[FILETTATURA M24x2]\nG31 X21.402 Z-35.000 F2.0000 U1.299 I0.300 A60");
    EXPECT_EQ(writer("fanuc").drillCycle(-80, 0.05, 8), "G83 Z-80.000 Q8.0 F0.050");
    // The feed stands in a block of its own ahead of the cycle call, in the trimmed form F0.05,
    // and the peck of 8 is written with a minus sign.
    EXPECT_EQ(writer("siemens").drillCycle(-80, 0.05, 8),
              "F0.05\nCYCLE83(2.000,0,1,-80.000,,-8.000,,0,0.2,0,1,1)");
    // G83 is modal and has to be cancelled with G80 on FANUC; the OSP form ends with a comment
    // alone.
    EXPECT_EQ(writer("okuma").drillCycleEnd(), "(CYCLE COMPLETATO)");
    EXPECT_EQ(writer("fanuc").drillCycleEnd(), "G80");
}

}  // namespace
}  // namespace dorvilex::dialects
